/*
 * Resolves a slash-separated path to one node of a scene document. FindNode hands the path to a
 * PathReader, FirstNode consumes the material or "shaders" segments to reach a first node, and
 * each remaining "layer/N" pair then steps one level into a layer shader. The reader's position is
 * the state all helpers share: each consumes just the segments it understands and the next resumes
 * there. Every failure throws std::runtime_error through PathReader::Fail, with the whole path in
 * the message.
 */
#include "standin/cli/node_path.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "standin/scene/layer_shader.h"
#include "standin/scene/material.h"

namespace standin {

const char* const kNodePathHelp =
    "PATH names one node of the scene, segments joined by '/':\n"
    "  MATERIAL/CHANNEL       the shader linked in channel color, bump or displacement\n"
    "  MATERIAL/shaders/ID    a shader of the material's list, by its id in the scene file\n"
    "  shaders/ID             a shader the scene holds outside every material\n"
    "  NODE/layer/N           the shader that layer N (from 0) of layer shader NODE links;\n"
    "                         repeat for nested layer shaders\n"
    "MATERIAL is a material's name, else its index (from 0) in the scene's list.\n"
    "Examples: Planet/color, 0/bump, Planet/displacement/layer/2, Planet/shaders/s3\n";

namespace {

// The segments of a path, read front to back; every failure names the whole path.
class PathReader {
 public:
  // Empty segments are kept, not skipped: "" gives one empty segment and "a//b" gives "a", "",
  // "b", so Next can report them. For "Planet/color", find returns 6, giving "Planet"; start
  // becomes 7, find returns npos, and substr takes the rest, "color".
  explicit PathReader(const std::string& path) : path_(path) {
    size_t start = 0;
    while (true) {
      size_t end = path.find('/', start);
      segments_.push_back(path.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }

  bool AtEnd() const { return next_ == segments_.size(); }

  // The next segment; `wanted` says what was expected when there is none.
  const std::string& Next(const std::string& wanted) {
    // Running out of segments is reported as the path ending early, naming what should have come
    // next.
    if (AtEnd()) Fail("ends where " + wanted + " should follow");
    const std::string& segment = segments_[next_++];
    if (segment.empty()) Fail("has an empty segment where " + wanted + " should be");
    return segment;
  }

  // How many segments were read: a mark for UpTo, which builds the text only when a
  // failure names it, as a path may have thousands of segments.
  size_t Read() const { return next_; }

  // The path up to and with the segment read last at `mark`.
  std::string UpTo(size_t mark) const {
    std::string text;
    // With the segments of "Planet/bump/layer/1", UpTo(2) gives "Planet/bump".
    for (size_t i = 0; i < mark; ++i) text += (i ? "/" : "") + segments_[i];
    return text;
  }

  [[noreturn]] void Fail(const std::string& reason) const {
    throw std::runtime_error("node path '" + path_ + "': " + reason);
  }

 private:
  std::string path_;
  std::vector<std::string> segments_;
  size_t next_ = 0;
};

// A plain decimal number, no sign; none for anything else.
bool ParseIndex(const std::string& text, size_t& index) {
  // At most nine digits keeps the value below 10^9, which fits std::stoul's unsigned long on every
  // platform; a sign, a space or "-1" fails the digit test.
  if (text.empty() || text.size() > 9) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  index = std::stoul(text);
  return true;
}

// Names are matched before indexes, so a material named "0" wins over index 0. A name shared by
// two materials fails even though an index could pick one. Null means neither matched, leaving the
// caller to try "shaders".
Node* FindMaterial(const Document& document, const std::string& segment, const PathReader& reader) {
  Node* named = nullptr;
  for (const auto& material : document.Materials()) {
    if (material->name != segment) continue;
    if (named) reader.Fail("more than one material is named '" + segment + "'; use its index");
    named = material.get();
  }
  if (named) return named;
  size_t index = 0;
  if (ParseIndex(segment, index) && index < document.Materials().size()) {
    return document.Materials()[index].get();
  }
  return nullptr;
}

Node& FindShader(const std::vector<std::unique_ptr<Node>>& shaders, PathReader& reader) {
  // The mark is taken before the id is read, so the message names the list's path, such as
  // "Planet/shaders", without the missing id.
  const size_t where = reader.Read();
  const std::string& id = reader.Next("a shader id");
  for (const auto& shader : shaders) {
    if (shader->name == id) return *shader;
  }
  // Fail never returns, so no return value is needed after it.
  reader.Fail("no shader has the id '" + id + "' in " + reader.UpTo(where));
}

Node& ChannelNode(Node& material, const std::string& segment, const PathReader& reader) {
  for (const ChannelName& channel : kChannelNames) {
    if (segment != channel.name) continue;
    // The channel number comes from the kChannelNames entry whose name matches; a channel with no
    // linked shader fails here instead of handing back null.
    Node* shader = ChannelShader(*MaterialChannel(material, channel.number));
    if (!shader) reader.Fail("the " + segment + " channel links no shader");
    return *shader;
  }
  reader.Fail("'" + segment + "' is no channel (color, bump or displacement) nor 'shaders'");
}

// A material is tried first, so a material named "shaders" hides the document's free shader list.
Node& FirstNode(const Document& document, PathReader& reader) {
  const std::string& first = reader.Next("a material");
  if (Node* material = FindMaterial(document, first, reader)) {
    const std::string& second = reader.Next("a channel or 'shaders'");
    // "shaders" is checked before the channel names, so it always selects the material's list.
    if (second == "shaders") return FindShader(material->shaders, reader);
    return ChannelNode(*material, second, reader);
  }
  if (first == "shaders") return FindShader(document.FreeNodes(), reader);
  reader.Fail("no material is named '" + first + "' or has that index, and it is not 'shaders'");
}

Node& LayerNode(Node& layerShader, PathReader& reader) {
  // The mark sits before "layer", so where() names the node being entered, such as "Planet/bump".
  const size_t mark = reader.Read();
  auto where = [&] { return reader.UpTo(mark); };
  if (reader.Next("'layer'") != "layer") reader.Fail("only 'layer' may follow a node");
  // The keyword is checked before the node's type, so a wrong word is reported even on a node that
  // is no layer shader.
  if (layerShader.type != NODE_TYPE_LAYER_SHADER) {
    reader.Fail(where() + " is no layer shader (its type is " + std::to_string(layerShader.type) +
                ")");
  }
  const std::string& segment = reader.Next("a layer number");
  size_t index = 0;
  if (!ParseIndex(segment, index)) reader.Fail("'" + segment + "' is no layer number");
  // Indexes run from 0: with 4 layers, index 4 fails with "has 4 layers".
  if (index >= layerShader.layers.size()) {
    reader.Fail(where() + " has " + std::to_string(layerShader.layers.size()) +
                " layers, numbered from 0");
  }
  const Layer& layer = *layerShader.layers[index];
  // Only shader layers link a shader; an image layer fails here.
  if (layer.kind != LAYER_KIND_SHADER) {
    reader.Fail("layer " + segment + " of " + where() + " is no shader layer");
  }
  Node* shader = LayerShader(layer);
  if (!shader) reader.Fail("layer " + segment + " of " + where() + " links no shader");
  return *shader;
}

}  // namespace

// Each LayerNode call consumes two segments, so the loop ends once "layer/N" pairs have used up
// the path; a leftover odd segment fails inside LayerNode.
Node& FindNode(const Document& document, const std::string& path) {
  PathReader reader(path);
  Node* node = &FirstNode(document, reader);
  while (!reader.AtEnd()) node = &LayerNode(*node, reader);
  return *node;
}

}  // namespace standin
