// Input that is taken as given but deserves a word: a value outside the range its panel
// offers, say. One line each, "FILE: PLACE: message"; a warning never changes what is read.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace standin {

using InputWarningSink = std::function<void(const std::string& line)>;

// Where warnings go: the command line prints them on stderr, a test collects them. Without a
// sink they are dropped. Returns the sink it replaces.
InputWarningSink SetInputWarningSink(InputWarningSink sink);

void WarnAboutInput(const std::string& file, const std::string& place, const std::string& message);

// Holds back the warnings given while it lives, for input read as a whole: Release passes them
// on once all of it is read. An input that fails drops them, since its error says enough.
class HeldInputWarnings {
 public:
  HeldInputWarnings();
  ~HeldInputWarnings();
  HeldInputWarnings(const HeldInputWarnings&) = delete;
  HeldInputWarnings& operator=(const HeldInputWarnings&) = delete;

  void Release();

 private:
  InputWarningSink outer_;
  std::vector<std::string> held_;
  bool released_ = false;
};

}  // namespace standin
