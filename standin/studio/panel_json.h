// A node's parameter panel for the studio's page: the description's groups, labels, value
// types and ranges, with the node's stored values and its own hide and enable answers.
#pragma once

#include <nlohmann/json.hpp>

#include "standin/scene/node.h"

namespace standin {

// {"typeName", "groups": [{"id", "label", "parameters": [{"id", "name", "label", "type",
// "min", "max", "step", "unit", "value", "hidden", "enabled"}]}]}; no groups for a node
// without a description. Values are in the scene file's form; a range bound the description
// leaves open is absent.
nlohmann::json PanelJson(Node& node);

}  // namespace standin
