// A file named on the command line: an empty name is refused, where it would otherwise read as
// no file given at all, or as a file that does not exist.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace standin {

inline const CLI::Validator kFileNameCheck(
    [](const std::string& name) { return name.empty() ? "the file name is empty" : ""; }, "");

}  // namespace standin
