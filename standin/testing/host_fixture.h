// Tests that run modules in a Host: where the built modules are, and a fixture that starts
// every test with a complete host (test controls reset) and no trace.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "standin/controls/call_trace.h"
#include "standin/controls/controls.h"

namespace standin {

std::filesystem::path VerdantaPlugins();    // the build's plug-in folder
std::filesystem::path VerdantaResources();  // the module's res/ in the sources
// "windows" or "macos": the module built in that flavour.
std::filesystem::path FlavourPlugins(const std::string& flavour);
// "good", "no_main", "no_declaration", "refuse_init" or "fail_start".
std::filesystem::path ProbePlugins(const std::string& variant);

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace standin
