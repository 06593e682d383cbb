/*
 * Keeps one process-wide HostControls, built on first use; ResetControls overwrites it with
 * defaults.
 */
#include "standin/controls/controls.h"

namespace standin {

HostControls& Controls() {
  static HostControls controls;
  return controls;
}

void ResetControls() {
  Controls() = HostControls{};
}

}  // namespace standin
