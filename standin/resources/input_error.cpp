/*
 * Builds the one-line "FILE: PLACE: message" text that InputError carries as what(). File and
 * place are also kept apart for callers.
 */
#include "standin/resources/input_error.h"

#include <algorithm>

namespace standin {

namespace {

// Each CR or LF becomes one space, so "\r\n" becomes two spaces.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

}  // namespace

std::string InputLine(const std::string& file, const std::string& place,
                      const std::string& message) {
  return OneLine(file + ": " + place + ": " + message);
}

InputError::InputError(const std::string& file, const std::string& place,
                       const std::string& message)
    : std::runtime_error(InputLine(file, place, message)), file_(file), place_(place) {}

}  // namespace standin
