/*
 * Answers the module, resource, flavour and probe folders from paths fixed at build time, and
 * brackets each host test with reset controls and a stopped trace.
 */
#include "standin/testing/host_fixture.h"

namespace standin {

std::filesystem::path VerdantaPlugins() {
  return VERDANTA_PLUGIN_DIR;
}

std::filesystem::path VerdantaResources() {
  return VERDANTA_RESOURCE_DIR;
}

std::filesystem::path FlavourPlugins(const std::string& flavour) {
  return std::filesystem::path(VERDANTA_FLAVOUR_DIR) / flavour;
}

std::filesystem::path ProbePlugins(const std::string& variant) {
  return std::filesystem::path(PROBE_PLUGIN_DIR) / variant;
}

void HostFixture::SetUp() {
  ResetControls();
  TraceStop();
  // Discards whatever an earlier test left in the trace.
  TraceTake();
}

void HostFixture::TearDown() {
  TraceStop();
  ResetControls();
}

}  // namespace standin
