/*
 * Sends warning lines to one process-wide sink. HeldInputWarnings installs a collecting sink when
 * constructed, and either replays the lines to the previous sink on Release or drops them on
 * destruction.
 */
#include "standin/resources/input_warning.h"

#include <utility>

#include "standin/resources/input_error.h"

namespace standin {

namespace {

// A function-local static, empty until a sink is set. While it is empty, warnings are dropped.
InputWarningSink& Sink() {
  static InputWarningSink sink;
  return sink;
}

}  // namespace

InputWarningSink SetInputWarningSink(InputWarningSink sink) {
  return std::exchange(Sink(), std::move(sink));
}

void WarnAboutInput(const std::string& file, const std::string& place, const std::string& message) {
  if (Sink()) Sink()(InputLine(file, place, message));
}

// outer_ keeps the sink this object replaced. The lambda captures this, so the object must stay in
// place while it is installed. Nested holders must end in reverse order.
HeldInputWarnings::HeldInputWarnings()
    : outer_(SetInputWarningSink([this](const std::string& line) { held_.push_back(line); })) {}

HeldInputWarnings::~HeldInputWarnings() {
  // Without Release, the held lines are discarded with the object.
  if (!released_) SetInputWarningSink(std::move(outer_));
}

// Puts the outer sink back before replaying, so the replayed lines go outward rather than into
// held_. After Release the destructor does nothing.
void HeldInputWarnings::Release() {
  released_ = true;
  SetInputWarningSink(outer_);
  if (outer_) {
    for (const std::string& line : held_) outer_(line);
  }
}

}  // namespace standin
