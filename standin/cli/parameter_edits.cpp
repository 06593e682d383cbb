/*
 * Turns command-line edits into parameter changes on one node. A preset file is read whole as
 * JSON. A NAME=VALUE pair becomes a one-entry JSON object whose value text is parsed as JSON. Both
 * go through ApplyParameters with a label that names the source in error messages.
 */
#include "standin/cli/parameter_edits.h"

#include "standin/resources/input_error.h"
#include "standin/resources/json_reader.h"
#include "standin/scene/descriptions.h"
#include "standin/scene/scene_file.h"

namespace standin {

namespace {

constexpr const char* kSetOption = "--set";

// False both when the node's type has no registered description and when the description lacks the
// name.
bool HasParameter(const Node& node, const std::string& name) {
  std::shared_ptr<const DescriptionResource> description = RegisteredDescription(node.type);
  return description && description->FindParameter(name);
}

}  // namespace

void ApplyPreset(Node& node, const std::filesystem::path& preset) {
  ApplyParameters(node, ReadJsonFile(preset), preset.string());
}

void ApplySetting(Node& node, const std::string& assignment) {
  const size_t equals = assignment.find('=');
  // Splits at the first '=': "=5" is refused for its empty name, and "A=b=c" gives name A and
  // value text "b=c".
  if (equals == std::string::npos || equals == 0) {
    throw InputError(kSetOption, assignment, "expected NAME=VALUE");
  }
  const std::string name = assignment.substr(0, equals);
  // Only names: a number would reach ids the description does not have.
  if (!HasParameter(node, name)) {
    throw InputError(kSetOption, name, "the shader has no parameter of this name");
  }
  nlohmann::json edit = nlohmann::json::object();
  // The value text is parsed as JSON, so "VERDANTA_SEED=7" stores 7 and "X=[1,0,0]" an array;
  // parse errors are labelled "--set VERDANTA_SEED".
  edit[name] = ParseJsonText(assignment.substr(equals + 1), std::string(kSetOption) + " " + name);
  ApplyParameters(node, edit, kSetOption);
}

}  // namespace standin
