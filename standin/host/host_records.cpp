/*
 * Keeps the host records in one static, and ResetRecords replaces it with defaults.
 */
#include "standin/host/host_records.h"

namespace standin {

HostRecords& Records() {
  static HostRecords records;
  return records;
}

void ResetRecords() {
  Records() = HostRecords{};
}

}  // namespace standin
