/*
 * Builds the starting document: a material named Planet holding one planet shader, which is linked
 * into its colour channel.
 */
#include "standin/scene/planet_scene.h"

#include <stdexcept>
#include <string>

#include "standin/scene/material.h"

namespace standin {

std::unique_ptr<Document> NewPlanetScene() {
  std::unique_ptr<Node> shader = Node::Create(kVerdantaNodeType);
  // The shader is made before the document, so a missing module fails before anything else is
  // built.
  if (!shader) {
    throw std::runtime_error("no planet shader (type " + std::to_string(kVerdantaNodeType) +
                             ") can be made: is the module loaded?");
  }
  auto document = std::make_unique<Document>();
  Node& material = document->AddMaterial(Node::Create(NODE_TYPE_STANDARD_MATERIAL));
  material.name = "Planet";
  Node* planet = InsertShader(material, std::move(shader), nullptr);
  LinkChannel(material, MATERIAL_CHANNEL_COLOR, planet);
  return document;
}

}  // namespace standin
