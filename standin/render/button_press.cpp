/*
 * Presses a node's panel button by sending the node a command message that carries the button's
 * parameter id.
 */
#include "standin/render/button_press.h"

#include "standin/scene/descriptions.h"
#include "standin/scene/node_callbacks.h"

namespace standin {

bool PressButton(Node& node, int32_t buttonId) {
  CommandMessage message{OneLevelParamId(buttonId, DATA_TYPE_BUTTON)};
  return CallMessage(node, NODE_MESSAGE_COMMAND, &message);
}

}  // namespace standin
