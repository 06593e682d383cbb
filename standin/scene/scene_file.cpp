/*
 * Converts a document to and from JSON. Saving writes the format tag and version, then each
 * material with its channels, shaders and parameters, each sphere object, and any shaders the
 * document holds on its own; shaders are named by ids unique within their list, and parameters by
 * their description name or their decimal id. Loading checks the format and version, then reads
 * materials, objects and free shaders, resolving ids within one list's scope, and reports the
 * first bad value through the reader's Fail, which ends the read. Warnings gathered on the way are
 * held, and Release is reached only when every part was read.
 */
#include "standin/scene/scene_file.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "standin/resources/input_error.h"
#include "standin/resources/input_warning.h"
#include "standin/resources/json_reader.h"
#include "standin/scene/descriptions.h"
#include "standin/scene/layer_shader.h"
#include "standin/scene/material.h"

namespace standin {

namespace {

// Loading refuses any file whose format tag or version differs from these.
constexpr const char* kFormat = "verdanta-scene";
constexpr int32_t kVersion = 1;

using NodeIds = std::map<const Node*, std::string>;  // writing: the id of each node in scope
using Scope = std::map<std::string, Node*>;          // reading: the node of each id in scope

// Only plug-in nodes use a registered description for names and value types; built-in nodes store
// their parameters under decimal ids.
const DescriptionResource* DescriptionOf(const Node& node) {
  return node.plugin ? RegisteredDescription(node.type).get() : nullptr;
}

// ---------------------------------------------------------------- writing

nlohmann::json NumberToJson(double number) {
  // JSON has no NaN or infinity; a file that cannot be read back must not be written
  if (!std::isfinite(number)) throw std::runtime_error("a stored number is not finite");
  return number;
}

nlohmann::json VectorToJson(const Vector3& v) {
  return {NumberToJson(v.x), NumberToJson(v.y), NumberToJson(v.z)};
}

nlohmann::json GradientToJson(const Gradient& gradient) {
  nlohmann::json knots = nlohmann::json::array();
  for (const GradientKnot& knot : gradient.knots) {
    knots.push_back({{"color", VectorToJson(knot.color)},
                     {"brightness", NumberToJson(knot.brightness)},
                     {"position", NumberToJson(knot.position)},
                     {"bias", NumberToJson(knot.bias)},
                     {"index", knot.index},
                     {"interpolation", knot.interpolation}});
  }
  // Every knot field is written, so a saved gradient reads back without fallbacks.
  return {{"mode", gradient.mode}, {"knots", knots}};
}

nlohmann::json SplineToJson(const SplineCurve& curve) {
  nlohmann::json knots = nlohmann::json::array();
  for (const SplineKnot& knot : curve.knots) {
    knots.push_back({{"position", VectorToJson(knot.position)},
                     {"flags", knot.flags},
                     {"leftTangent", VectorToJson(knot.leftTangent)},
                     {"rightTangent", VectorToJson(knot.rightTangent)}});
  }
  return {{"knots", knots}};
}

// A target outside the ids in scope, such as a shader of another material or no node at all, is
// written as null.
nlohmann::json LinkToJson(const Link& link, const NodeIds& ids) {
  auto id = ids.find(link.Target());
  return {{"link", id == ids.end() ? nlohmann::json() : nlohmann::json(id->second)}};
}

nlohmann::json ValueToJson(const Value& value, const NodeIds& ids) {
  return std::visit(
      [&ids](const auto& held) -> nlohmann::json {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, double>) return NumberToJson(held);
        if constexpr (std::is_same_v<Held, int32_t> || std::is_same_v<Held, bool>) return held;
        if constexpr (std::is_same_v<Held, Vector3>) return VectorToJson(held);
        if constexpr (std::is_same_v<Held, Gradient>) return GradientToJson(held);
        if constexpr (std::is_same_v<Held, SplineCurve>) return SplineToJson(held);
        if constexpr (std::is_same_v<Held, Link>) return LinkToJson(held, ids);
        // Any other held type becomes null.
        return nullptr;
      },
      value.content);
}

nlohmann::json ParametersToJson(const Node& node, const NodeIds& ids,
                                const std::set<int32_t>& skipped = {}) {
  const DescriptionResource* description = DescriptionOf(node);
  nlohmann::json parameters = nlohmann::json::object();
  // Entries that hold no value, and the ids in skipped, are left out; the key is the description's
  // name when there is one, else the decimal id.
  for (const auto& [id, value] : node.settings.Entries()) {
    if (skipped.count(id) || value.IsNone()) continue;
    const ParameterResource* parameter = description ? description->FindParameter(id) : nullptr;
    parameters[parameter ? parameter->name : std::to_string(id)] = ValueToJson(value, ids);
  }
  return parameters;
}

// Shaders keep the ids they were loaded with; the others get the first free "s<n>".
NodeIds IdsOf(const std::vector<std::unique_ptr<Node>>& shaders) {
  NodeIds ids;
  std::set<std::string> taken;
  for (const auto& shader : shaders) {
    // A name already used by an earlier shader is not kept, so that shader gets a generated id:
    // shaders named a, a and nothing come out as a, s1 and s2.
    if (!shader->name.empty() && taken.insert(shader->name).second)
      ids[shader.get()] = shader->name;
  }
  int next = 1;
  for (const auto& shader : shaders) {
    if (ids.count(shader.get())) continue;
    while (!taken.insert("s" + std::to_string(next)).second) ++next;
    ids[shader.get()] = "s" + std::to_string(next);
  }
  return ids;
}

nlohmann::json ShadersToJson(const std::vector<std::unique_ptr<Node>>& shaders,
                             const NodeIds& ids) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& shader : shaders) {
    // at() cannot miss, since IdsOf gave every shader in the list an id.
    nlohmann::json entry = {{"id", ids.at(shader.get())},
                            {"type", shader->type},
                            {"parameters", ParametersToJson(*shader, ids)}};
    if (shader->type == NODE_TYPE_LAYER_SHADER) {
      entry["layers"] = nlohmann::json::array();
      for (const auto& layer : shader->layers) {
        nlohmann::json saved = {{"kind", layer->kind}, {"opacity", NumberToJson(layer->opacity)}};
        // Only a shader layer stores its shader, as an id or null.
        if (layer->kind == LAYER_KIND_SHADER) {
          saved["shader"] = LinkToJson(Link(LayerShader(*layer)), ids)["link"];
        }
        entry["layers"].push_back(saved);
      }
    }
    list.push_back(entry);
  }
  return list;
}

nlohmann::json MaterialToJson(const Node& material) {
  NodeIds ids = IdsOf(material.shaders);
  nlohmann::json channels = nlohmann::json::object();
  std::set<int32_t> linkIds;
  for (const Channel& channel : material.channels) {
    // Every channel's link parameter is collected so that it is left out of the parameters,
    // because the channels object already says what each one links.
    linkIds.insert(channel.linkId);
    auto id = ids.find(ChannelShader(channel));
    for (const ChannelName& name : kChannelNames) {
      // A channel whose shader is unlinked or outside this material is not written.
      if (name.number == channel.number && id != ids.end()) channels[name.name] = id->second;
    }
  }
  nlohmann::json saved = {{"name", material.name},
                          {"channels", channels},
                          {"shaders", ShadersToJson(material.shaders, ids)}};
  nlohmann::json parameters = ParametersToJson(material, ids, linkIds);
  // Written only when some parameter other than the channel links is stored.
  if (!parameters.empty()) saved["parameters"] = parameters;
  return saved;
}

nlohmann::json ObjectToJson(const Node& object) {
  const Matrix34& m = object.globalMatrix;
  nlohmann::json saved = {{"name", object.name},
                          {"type", object.type},
                          {"radius", NumberToJson(object.radius)},
                          {"matrix",
                           {{"off", VectorToJson(m.off)},
                            {"axis1", VectorToJson(m.axis1)},
                            {"axis2", VectorToJson(m.axis2)},
                            {"axis3", VectorToJson(m.axis3)}}}};
  // The material is saved by name, and loading looks it up among the materials by that name.
  if (const Node* material = object.material.Target()) saved["material"] = material->name;
  return saved;
}

// ---------------------------------------------------------------- reading

Gradient ReadGradient(const JsonReader& reader) {
  // Mode and knots must be present; within a knot only colour and position are required, and the
  // rest keep the fallback knot's values.
  reader.RequireObjectOf({"mode", "knots"});
  Gradient gradient;
  gradient.mode = reader.Member("mode").Int32();
  for (const JsonReader& entry : reader.Member("knots").Elements()) {
    entry.RequireObjectOf({"color", "brightness", "position", "bias", "index", "interpolation"});
    GradientKnot knot = FallbackKnot();
    knot.color = entry.Member("color").Vector();
    knot.position = entry.Member("position").Number();
    if (auto brightness = entry.FindMember("brightness")) knot.brightness = brightness->Number();
    if (auto bias = entry.FindMember("bias")) knot.bias = bias->Number();
    if (auto index = entry.FindMember("index")) knot.index = index->Int32();
    if (auto interpolation = entry.FindMember("interpolation")) {
      knot.interpolation = interpolation->Int32();
      // Values outside the step-to-cubic range fail instead of being clamped.
      if (knot.interpolation < GRADIENT_INTERPOLATION_STEP ||
          knot.interpolation > GRADIENT_INTERPOLATION_CUBIC) {
        interpolation->Fail("unknown interpolation " + std::to_string(knot.interpolation));
      }
    }
    gradient.Insert(knot);
  }
  return gradient;
}

SplineCurve ReadSpline(const JsonReader& reader) {
  reader.RequireObjectOf({"knots"});
  SplineCurve curve;
  std::vector<JsonReader> entries = reader.Member("knots").Elements();
  // The count is checked before any knot is read.
  if (entries.size() > static_cast<size_t>(SplineCurve::kMaxKnots)) {
    reader.Member("knots").Fail("more knots than a spline can hold");
  }
  for (const JsonReader& entry : entries) {
    entry.RequireObjectOf({"position", "flags", "leftTangent", "rightTangent"});
    // Zero-initialised, so flags and tangents that are absent read as zero.
    SplineKnot knot{};
    knot.position = entry.Member("position").Vector();
    if (auto flags = entry.FindMember("flags")) knot.flags = flags->Int32();
    if (auto left = entry.FindMember("leftTangent")) knot.leftTangent = left->Vector();
    if (auto right = entry.FindMember("rightTangent")) knot.rightTangent = right->Vector();
    curve.knots.push_back(knot);
  }
  return curve;
}

Node* ReadNodeId(const JsonReader& reader, const Scope& scope) {
  // A null id stands for no node, which is how an unlinked link is saved.
  if (reader.Json().is_null()) return nullptr;
  std::string id = reader.String();
  auto found = scope.find(id);
  // Fail ends the read, so found is valid below.
  if (found == scope.end()) reader.Fail("no node has the id \"" + id + "\"");
  return found->second;
}

Link ReadLink(const JsonReader& reader, const Scope& scope) {
  reader.RequireObjectOf({"link"});
  return Link(ReadNodeId(reader.Member("link"), scope));
}

// The shape tells the type when nothing else does.
int32_t TypeByShape(const JsonReader& reader) {
  const nlohmann::json& json = reader.Json();
  // Booleans are tested first, and integers before other numbers, so 3 reads as an int32 while 3.5
  // or 3.0 reads as a float.
  if (json.is_boolean()) return DATA_TYPE_BOOL;
  if (json.is_number_integer()) return DATA_TYPE_INT32;
  if (json.is_number()) return DATA_TYPE_FLOAT;
  if (json.is_array()) return DATA_TYPE_VECTOR;
  // Objects are told apart by the first member that matches, in the order link, mode, knots.
  if (json.is_object() && json.contains("link")) return DATA_TYPE_LINK;
  if (json.is_object() && json.contains("mode")) return DATA_TYPE_GRADIENT;
  if (json.is_object() && json.contains("knots")) return DATA_TYPE_SPLINE;
  reader.Fail("not a value a node can hold");
}

Value ReadValue(const JsonReader& reader, int32_t valueType, const Scope& scope) {
  // A valueType of 0 means nothing is known about the parameter, so its shape decides; colours are
  // read as vectors.
  switch (valueType ? valueType : TypeByShape(reader)) {
    case DATA_TYPE_FLOAT:
      return reader.Number();
    case DATA_TYPE_INT32:
      return reader.Int32();
    case DATA_TYPE_BOOL:
      return reader.Bool();
    case DATA_TYPE_VECTOR:
    case DATA_TYPE_COLOR:
      return reader.Vector();
    case DATA_TYPE_GRADIENT:
      return ReadGradient(reader);
    case DATA_TYPE_SPLINE:
      return ReadSpline(reader);
    case DATA_TYPE_LINK:
      return ReadLink(reader, scope);
    default:
      reader.Fail("a parameter of this type has no stored value");
  }
}

// Built-in nodes have no registered description, so these fixed types are known here: the edge
// gradient's gradient and a material's three channel links; 0 leaves every other parameter to its
// shape.
int32_t BuiltInParameterType(int32_t nodeType, int32_t id) {
  if (nodeType == NODE_TYPE_EDGE_GRADIENT_SHADER && id == EDGE_GRADIENT_PARAM_GRADIENT) {
    return DATA_TYPE_GRADIENT;
  }
  bool channelLink =
      id == MATERIAL_LINK_COLOR || id == MATERIAL_LINK_BUMP || id == MATERIAL_LINK_DISPLACEMENT;
  return nodeType == NODE_TYPE_STANDARD_MATERIAL && channelLink ? DATA_TYPE_LINK : 0;
}

// Whole numbers as integers: "the minimum 0", not "0.0".
std::string NumberText(double number) {
  // The 1e15 bound keeps the int64 conversion in range and exact; 0.0 gives 0, while 2.5 goes
  // through the JSON dump and gives 2.5.
  const bool whole = number == std::floor(number) && std::fabs(number) < 1e15;
  return whole ? std::to_string(static_cast<int64_t>(number)) : nlohmann::json(number).dump();
}

void WarnOutsideRange(const JsonReader& reader, const ParameterResource& parameter, double number) {
  // The minimum is tested first, so a number gets at most one warning.
  if (parameter.min && number < *parameter.min) {
    reader.Warn(NumberText(number) + " lies below the panel's minimum " +
                NumberText(*parameter.min) + "; kept as given");
  } else if (parameter.max && number > *parameter.max) {
    reader.Warn(NumberText(number) + " lies above the panel's maximum " +
                NumberText(*parameter.max) + "; kept as given");
  }
}

// A stored value beyond the panel's range renders as stored, as the host keeps it too.
void WarnOutsideRange(const JsonReader& reader, const ParameterResource& parameter,
                      const Value& value) {
  if (const double* number = value.Get<double>()) WarnOutsideRange(reader, parameter, *number);
  // Integers are compared as doubles.
  if (const int32_t* number = value.Get<int32_t>()) WarnOutsideRange(reader, parameter, *number);
  if (const Vector3* vector = value.Get<Vector3>()) {
    // Each vector component warns at its own element, so the message points at the part that is
    // out of range.
    const std::vector<JsonReader> parts = reader.Elements();
    WarnOutsideRange(parts[0], parameter, vector->x);
    WarnOutsideRange(parts[1], parameter, vector->y);
    WarnOutsideRange(parts[2], parameter, vector->z);
  }
}

// All values are read before any is stored, so a bad one leaves the node as it was.
void ReadParameters(Node& node, const JsonReader& reader, const Scope& scope) {
  const DescriptionResource* description = DescriptionOf(node);
  std::vector<std::pair<int32_t, Value>> values;
  std::map<int32_t, std::string> keys;  // the key each parameter was given by
  for (const auto& [key, entry] : reader.Members()) {
    const ParameterResource* parameter = description ? description->FindParameter(key) : nullptr;
    // A key is first matched against the description's names, else parsed as a decimal id; a key
    // that is neither fails.
    std::optional<int32_t> id = parameter ? parameter->id : ParseInt32(key);
    if (!id) {
      reader.FailAtMember(
          key, "node type " + std::to_string(node.type) + " has no parameter \"" + key + "\"");
    }
    // Two keys for one id, such as a name and its decimal form, fail instead of one silently
    // overriding the other.
    if (auto [earlier, fresh] = keys.emplace(*id, key); !fresh) {
      reader.FailAtMember(key, "the parameter " + std::to_string(*id) + " is also given as \"" +
                                   earlier->second + "\"");
    }
    // A numeric key still finds its description entry, for the value type and the range check.
    if (!parameter && description) parameter = description->FindParameter(*id);
    int32_t valueType = parameter ? parameter->valueType : BuiltInParameterType(node.type, *id);
    values.emplace_back(*id, ReadValue(entry, valueType, scope));
    if (parameter) WarnOutsideRange(entry, *parameter, values.back().second);
  }
  for (auto& [id, value] : values) node.settings.Set(id, std::move(value));
}

std::unique_ptr<Node> CreateShader(const JsonReader& entry) {
  JsonReader typeReader = entry.Member("type");
  int32_t type = typeReader.Int32();
  // Checked before Create, so an unknown type fails at the type member with its own message.
  if (!IsShaderType(type)) typeReader.Fail("no shader type " + std::to_string(type) + " is known");
  std::unique_ptr<Node> shader = Node::Create(type);
  if (!shader) entry.Fail("the node could not be made");
  return shader;
}

void ReadLayers(Node& layerShader, const JsonReader& reader, const Scope& scope) {
  if (layerShader.type != NODE_TYPE_LAYER_SHADER) reader.Fail("only a layer shader has layers");
  for (const JsonReader& entry : reader.Elements()) {
    entry.RequireObjectOf({"kind", "opacity", "shader"});
    JsonReader kindReader = entry.Member("kind");
    int32_t kind = kindReader.Int32();
    // A kind outside the image-to-adjustment range fails.
    if (kind < LAYER_KIND_IMAGE || kind > LAYER_KIND_ADJUSTMENT) {
      kindReader.Fail("unknown layer kind " + std::to_string(kind));
    }
    double opacity = 1.0;
    if (auto opacityReader = entry.FindMember("opacity")) {
      opacity = opacityReader->Number();
      // The opacity defaults to 1 and must lie between 0 and 1.
      if (opacity < 0 || opacity > 1) opacityReader->Fail("the opacity lies outside 0 to 1");
    }
    const Node* shader = nullptr;
    if (auto shaderReader = entry.FindMember("shader")) {
      // Only a shader layer may name a shader, and its id resolves in the same scope as the other
      // links.
      if (kind != LAYER_KIND_SHADER) shaderReader->Fail("only a shader layer links a shader");
      shader = ReadNodeId(*shaderReader, scope);
    }
    AddLayer(layerShader, kind, opacity, shader);
  }
}

// Every node first, so that links may point forwards; then what each node holds.
Scope ReadShaders(const JsonReader& reader, Node* material, Document& document) {
  Scope scope;
  std::vector<JsonReader> entries = reader.Elements();
  Node* previous = nullptr;
  for (const JsonReader& entry : entries) {
    entry.RequireObjectOf({"id", "type", "parameters", "layers"});
    JsonReader idReader = entry.Member("id");
    std::string id = idReader.String();
    // Ids must be unique within this one list; different materials may reuse them.
    if (id.empty() || scope.count(id)) idReader.Fail("the id \"" + id + "\" is empty or taken");
    std::unique_ptr<Node> shader = CreateShader(entry);
    // The name keeps the id, so saving again writes the same id.
    shader->name = id;
    // Each shader goes after the one before it, which keeps the file's order; without a material
    // the document alone holds it.
    previous = material ? InsertShader(*material, std::move(shader), previous)
                        : &document.AddFreeNode(std::move(shader));
    scope[id] = previous;
  }
  // The second pass runs once every id is in scope, so a parameter or layer may link to a shader
  // listed later.
  for (const JsonReader& entry : entries) {
    Node& shader = *scope.at(entry.Member("id").String());
    if (auto parameters = entry.FindMember("parameters"))
      ReadParameters(shader, *parameters, scope);
    if (auto layers = entry.FindMember("layers")) ReadLayers(shader, *layers, scope);
  }
  return scope;
}

void ReadMaterial(const JsonReader& reader, Document& document) {
  reader.RequireObjectOf({"name", "channels", "shaders", "parameters"});
  Node& material = document.AddMaterial(Node::Create(NODE_TYPE_STANDARD_MATERIAL));
  if (auto name = reader.FindMember("name")) material.name = name->String();
  Scope scope;
  // The shaders are read before the material's parameters, so the parameters' links can name them.
  if (auto shaders = reader.FindMember("shaders"))
    scope = ReadShaders(*shaders, &material, document);
  if (auto parameters = reader.FindMember("parameters")) {
    ReadParameters(material, *parameters, scope);
  }
  if (auto channels = reader.FindMember("channels")) {
    channels->RequireObjectOf({"color", "bump", "displacement"});
    // Channels are matched by name from kChannelNames, and each one given is linked through
    // LinkChannel to the shader its id names, or to null.
    for (const ChannelName& channel : kChannelNames) {
      if (auto shader = channels->FindMember(channel.name)) {
        LinkChannel(material, channel.number, ReadNodeId(*shader, scope));
      }
    }
  }
}

const Node* FindMaterial(const JsonReader& reader, const Document& document) {
  std::string name = reader.String();
  const Node* found = nullptr;
  for (const auto& material : document.Materials()) {
    if (material->name != name) continue;
    // Names must be unique among the materials read so far; LoadScene reads every material before
    // any object, so all of them are known here.
    if (found) reader.Fail("more than one material is named \"" + name + "\"");
    found = material.get();
  }
  if (!found) reader.Fail("no material is named \"" + name + "\"");
  return found;
}

// The renderer squares lengths in world and object space: past these bounds the squares
// overflow or vanish and nothing of the sphere can be seen.
constexpr double kMinSphereExtent = 1e-30;
constexpr double kMaxSphereExtent = 1e30;
// The volume of the unit axes: below it they lie so nearly in one plane that the matrix
// cannot be inverted with any precision left.
constexpr double kMinAxisVolume = 1e-9;

// std::hypot, so that no length of a finite axis overflows on the way.
double Length(const Vector3& v) {
  return std::hypot(v.x, v.y, v.z);
}

// The volume the three axes span once each is made of unit length: 1 when they stand square.
double AxisVolume(const Matrix34& m) {
  const double l1 = Length(m.axis1), l2 = Length(m.axis2), l3 = Length(m.axis3);
  const Vector3 a{m.axis1.x / l1, m.axis1.y / l1, m.axis1.z / l1};
  const Vector3 b{m.axis2.x / l2, m.axis2.y / l2, m.axis2.z / l2};
  const Vector3 c{m.axis3.x / l3, m.axis3.y / l3, m.axis3.z / l3};
  // Zero for axes in one plane, for example axis3 equal to axis1; a zero-length axis divides by
  // zero and gives NaN, which the caller's !(>=) test also rejects.
  return std::fabs(a.x * (b.y * c.z - b.z * c.y) + a.y * (b.z * c.x - b.x * c.z) +
                   a.z * (b.x * c.y - b.y * c.x));
}

bool WithinExtents(double length) {
  return length >= kMinSphereExtent && length <= kMaxSphereExtent;
}

std::string ExtentsText() {
  return NumberText(kMinSphereExtent) + " to " + NumberText(kMaxSphereExtent);
}

void RequireRenderableSphere(const Node& object, const JsonReader& reader) {
  // The radius is checked only when the file gives one; the default of 100 lies within the bounds.
  if (auto radius = reader.FindMember("radius"); radius && !WithinExtents(object.radius)) {
    radius->Fail("the radius " + NumberText(object.radius) + " lies outside " + ExtentsText());
  }
  const std::optional<JsonReader> matrix = reader.FindMember("matrix");
  if (!matrix) return;
  const Matrix34& m = object.globalMatrix;
  // Written as !(<=) so that a NaN length also fails.
  if (!(Length(m.off) <= kMaxSphereExtent)) {
    matrix->Member("off").Fail("the offset lies farther than " + NumberText(kMaxSphereExtent) +
                               " from the origin");
  }
  const std::pair<const char*, Vector3> axes[] = {
      {"axis1", m.axis1}, {"axis2", m.axis2}, {"axis3", m.axis3}};
  for (const auto& [name, axis] : axes) {
    // The sphere's extent along each axis: a radius of 100 with an axis of length 1e29 gives 1e31,
    // beyond the maximum.
    const double extent = object.radius * Length(axis);
    if (!WithinExtents(extent)) {
      matrix->Member(name).Fail("the axis makes the sphere's radius " + NumberText(extent) +
                                ", outside " + ExtentsText());
    }
  }
  if (!(AxisVolume(m) >= kMinAxisVolume)) {
    matrix->Fail("the axes lie in one plane, or nearly: the matrix cannot be inverted");
  }
}

void ReadObject(const JsonReader& reader, Document& document) {
  reader.RequireObjectOf({"name", "type", "radius", "matrix", "material"});
  JsonReader typeReader = reader.Member("type");
  // Only sphere objects are known.
  if (typeReader.Int32() != NODE_TYPE_SPHERE_OBJECT) {
    typeReader.Fail("no object type " + std::to_string(typeReader.Int32()) + " is known");
  }
  Node& object = document.AddObject(Node::Create(NODE_TYPE_SPHERE_OBJECT));
  if (auto name = reader.FindMember("name")) object.name = name->String();
  if (auto radius = reader.FindMember("radius")) {
    object.radius = radius->Number();
    // Zero and negative radii fail here; radii that are too small or too large fail in
    // RequireRenderableSphere.
    if (!(object.radius > 0)) radius->Fail("the radius must be above 0");
  }
  if (auto matrix = reader.FindMember("matrix")) {
    matrix->RequireObjectOf({"off", "axis1", "axis2", "axis3"});
    object.globalMatrix = {matrix->Member("off").Vector(), matrix->Member("axis1").Vector(),
                           matrix->Member("axis2").Vector(), matrix->Member("axis3").Vector()};
  }
  // Checked once the radius and the matrix are both in place, since the axis bounds depend on the
  // radius.
  RequireRenderableSphere(object, reader);
  if (auto material = reader.FindMember("material")) {
    // The material must already be in the document, which LoadScene ensures by reading all
    // materials first.
    object.material = Link(FindMaterial(*material, document));
  }
}

}  // namespace

nlohmann::json SaveScene(const Document& document) {
  nlohmann::json scene = {{"format", kFormat}, {"version", kVersion}};
  scene["materials"] = nlohmann::json::array();
  for (const auto& material : document.Materials()) {
    scene["materials"].push_back(MaterialToJson(*material));
  }
  scene["objects"] = nlohmann::json::array();
  for (const auto& object : document.Objects()) scene["objects"].push_back(ObjectToJson(*object));
  // The shaders member appears only when the document holds free nodes, and their ids are made
  // within that list alone.
  if (!document.FreeNodes().empty()) {
    scene["shaders"] = ShadersToJson(document.FreeNodes(), IdsOf(document.FreeNodes()));
  }
  return scene;
}

void SaveScene(const Document& document, const std::filesystem::path& file) {
  std::string text = SaveScene(document).dump(2) + "\n";
  // The text is written beside the target under .partial and then renamed over it, so a failed
  // write never leaves a partial file under the real name.
  std::filesystem::path temporary = file;
  temporary += ".partial";
  {
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    stream << text;
    if (!stream.flush()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error(file.string() + ": cannot write the file");
    }
  }
  std::error_code error;
  // On a failed rename the temporary file is removed before the error is thrown.
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw std::runtime_error(file.string() + ": cannot write the file");
  }
}

std::unique_ptr<Document> LoadScene(const nlohmann::json& scene, const std::string& file) {
  JsonReader reader(scene, file);
  reader.RequireObjectOf({"format", "version", "materials", "objects", "shaders"});
  JsonReader format = reader.Member("format");
  // The format and version are checked before any node is made.
  if (format.String() != kFormat) format.Fail(std::string("not a ") + kFormat + " document");
  JsonReader version = reader.Member("version");
  if (version.Int32() != kVersion) {
    version.Fail("version " + std::to_string(version.Int32()) + " is not known");
  }
  HeldInputWarnings warnings;
  auto document = std::make_unique<Document>();
  // Materials come before the objects that refer to them by name; free shaders come last, with a
  // scope of their own.
  if (auto materials = reader.FindMember("materials")) {
    for (const JsonReader& material : materials->Elements()) ReadMaterial(material, *document);
  }
  if (auto objects = reader.FindMember("objects")) {
    for (const JsonReader& object : objects->Elements()) ReadObject(object, *document);
  }
  if (auto shaders = reader.FindMember("shaders")) ReadShaders(*shaders, nullptr, *document);
  warnings.Release();
  return document;
}

std::unique_ptr<Document> LoadScene(const std::filesystem::path& file) {
  return LoadScene(ReadJsonFile(file), file.string());
}

nlohmann::json SaveParameters(const Node& node) {
  // With no ids in scope, every link is written as null.
  return ParametersToJson(node, {});
}

void ApplyParameters(Node& node, const nlohmann::json& parameters, const std::string& file) {
  HeldInputWarnings warnings;
  // With an empty scope, any link that names an id fails, while null links are accepted.
  ReadParameters(node, JsonReader(parameters, file), {});
  warnings.Release();
}

}  // namespace standin
