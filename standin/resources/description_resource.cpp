/*
 * Turns a parsed description document into a DescriptionResource: a named list of groups, each
 * holding typed parameters. ParseDescription checks the top-level object and hands each group to
 * ReadGroup, which hands each parameter to ReadParameter. One IdRegister and one name set are
 * shared by the whole parse, so ids must be unique across groups and parameters, and parameter
 * names across all groups. Labels are looked up in the given StringTable. Every rule that is
 * broken throws an InputError at the JSON place of the value at fault. The FindParameter and
 * Parameters lookups walk the groups in order.
 */
#include "standin/resources/description_resource.h"

#include <algorithm>
#include <set>

#include "host/host_abi.h"
#include "standin/resources/input_error.h"
#include "standin/resources/json_reader.h"

namespace standin {

namespace {

// Pairs the spelling used in the JSON with its DATA_TYPE constant. kValueTypes is read in both
// directions: ReadValueType maps name to constant, and ValueTypeName maps constant to name.
struct ValueTypeNaming {
  const char* name;
  int32_t valueType;
};

constexpr ValueTypeNaming kValueTypes[] = {
    {"float", DATA_TYPE_FLOAT},       {"int32", DATA_TYPE_INT32},   {"color", DATA_TYPE_COLOR},
    {"gradient", DATA_TYPE_GRADIENT}, {"spline", DATA_TYPE_SPLINE}, {"button", DATA_TYPE_BUTTON},
};

// The only unit spellings ReadUnit accepts, matched exactly and case-sensitively.
constexpr std::string_view kUnits[] = {"percent", "real", "degree"};

bool IsNumeric(int32_t valueType) {
  return valueType == DATA_TYPE_FLOAT || valueType == DATA_TYPE_INT32;
}

// Colors take a range too; ReadDefault applies it to each of the three components separately.
bool HasRange(int32_t valueType) {
  return IsNumeric(valueType) || valueType == DATA_TYPE_COLOR;
}

// Scans kValueTypes in order. An unknown name fails, and Fail does not return, so no value follows
// the loop.
int32_t ReadValueType(const JsonReader& reader) {
  std::string name = reader.String();
  for (const ValueTypeNaming& type : kValueTypes) {
    if (name == type.name) return type.valueType;
  }
  reader.Fail("unknown value type \"" + name + "\"");
}

// Integers stay integers for int32 parameters, so that a range cannot end between two values.
double ReadBound(const JsonReader& reader, int32_t valueType) {
  // Int32 refuses fractions and values beyond 32 bits, so an int32 parameter with "min": 1.5 fails
  // rather than being rounded.
  return valueType == DATA_TYPE_INT32 ? reader.Int32() : reader.Number();
}

// The id is stored through labelId before the lookup, and a missing string fails at the label's
// own place.
std::string ReadLabel(const JsonReader& reader, const StringTable& strings, int32_t* labelId) {
  *labelId = reader.Int32();
  auto text = strings.find(*labelId);
  if (text == strings.end()) {
    reader.Fail("the label " + std::to_string(*labelId) + " has no string");
  }
  return text->second;
}

// Every id of a description names one entry of the panel, group or parameter alike.
class IdRegister {
 public:
  // The first place of each id is kept, because emplace leaves an existing entry alone. If id 7 is
  // used at /groups/0/id and again later, the later place fails with "the id 7 is already used at
  // /groups/0/id".
  int32_t Claim(const JsonReader& reader) {
    int32_t id = reader.Int32();
    auto [at, fresh] = places_.emplace(id, reader.Place());
    if (!fresh) {
      reader.Fail("the id " + std::to_string(id) + " is already used at " + at->second);
    }
    return id;
  }

 private:
  std::map<int32_t, std::string> places_;
};

// Each of min, max and step is optional, but any one of them on a type without a range fails. The
// min-above-max check comes after all three are read. Equal bounds pass, and step is not checked
// against the span.
void ReadRange(const JsonReader& reader, ParameterResource& parameter) {
  for (const char* key : {"min", "max", "step"}) {
    std::optional<JsonReader> bound = reader.FindMember(key);
    if (!bound) continue;
    if (!HasRange(parameter.valueType)) {
      bound->Fail(std::string("a ") + ValueTypeName(parameter.valueType) +
                  " parameter has no range");
    }
    double value = ReadBound(*bound, parameter.valueType);
    if (key == std::string_view("min")) parameter.min = value;
    if (key == std::string_view("max")) parameter.max = value;
    if (key == std::string_view("step")) {
      // Rejects a zero or negative step.
      if (value <= 0) bound->Fail("the step must be above 0");
      parameter.step = value;
    }
  }
  // The optionals are tested for presence, not for value, so a min of 0 still takes part. For
  // example, min 5 with max 2 fails, and the error is placed at min.
  if (parameter.min && parameter.max && *parameter.min > *parameter.max) {
    reader.Member("min").Fail("min is above max");
  }
}

// A unit is allowed only on float and int32 parameters, and its spelling must be listed in kUnits.
void ReadUnit(const JsonReader& reader, ParameterResource& parameter) {
  std::optional<JsonReader> unit = reader.FindMember("unit");
  if (!unit) return;
  if (!IsNumeric(parameter.valueType)) unit->Fail("only numbers have a unit");
  parameter.unit = unit->String();
  if (std::find(std::begin(kUnits), std::end(kUnits), parameter.unit) == std::end(kUnits)) {
    unit->Fail("unknown unit \"" + parameter.unit + "\"");
  }
}

// Both bounds are inclusive, and a bound that is absent sets no limit.
void RequireWithinRange(const JsonReader& reader, const ParameterResource& parameter,
                        double value) {
  if ((parameter.min && value < *parameter.min) || (parameter.max && value > *parameter.max)) {
    reader.Fail("the default lies outside min and max");
  }
}

// Must run after ReadRange, because it checks against min and max. A color default with min 0 and
// max 1, such as [0.2, 1.5, 0], fails at the default. Types without a range take no default at
// all.
void ReadDefault(const JsonReader& reader, ParameterResource& parameter) {
  std::optional<JsonReader> value = reader.FindMember("default");
  if (!value) return;
  if (parameter.valueType == DATA_TYPE_COLOR) {
    Vector3 color = value->Vector();
    for (double component : {color.x, color.y, color.z}) {
      RequireWithinRange(*value, parameter, component);
    }
  } else if (IsNumeric(parameter.valueType)) {
    RequireWithinRange(*value, parameter, ReadBound(*value, parameter.valueType));
  } else {
    value->Fail(std::string("a ") + ValueTypeName(parameter.valueType) +
                " parameter has no default here");
  }
  // The default is kept in its JSON form, not as the double that was checked.
  parameter.defaultValue = value->Json();
}

ParameterResource ReadParameter(const JsonReader& reader, const StringTable& strings,
                                IdRegister& ids) {
  // Unknown keys fail before anything else. ReadRange comes before ReadUnit and ReadDefault
  // because the default check needs the bounds.
  reader.RequireObjectOf({"id", "name", "type", "label", "min", "max", "step", "unit", "default"});
  ParameterResource parameter;
  parameter.id = ids.Claim(reader.Member("id"));
  parameter.name = reader.Member("name").String();
  if (parameter.name.empty()) reader.Member("name").Fail("the name is empty");
  parameter.valueType = ReadValueType(reader.Member("type"));
  parameter.label = ReadLabel(reader.Member("label"), strings, &parameter.labelId);
  ReadRange(reader, parameter);
  ReadUnit(reader, parameter);
  ReadDefault(reader, parameter);
  return parameter;
}

// The names set spans the whole description. A repeated parameter name fails at the later
// parameter's name, but only after that parameter has fully parsed, so its own errors, such as a
// repeated id, come first.
GroupResource ReadGroup(const JsonReader& reader, const StringTable& strings, IdRegister& ids,
                        std::set<std::string>& names) {
  reader.RequireObjectOf({"id", "label", "parameters"});
  GroupResource group;
  group.id = ids.Claim(reader.Member("id"));
  group.label = ReadLabel(reader.Member("label"), strings, &group.labelId);
  for (const JsonReader& element : reader.Member("parameters").Elements()) {
    group.parameters.push_back(ReadParameter(element, strings, ids));
    if (!names.insert(group.parameters.back().name).second) {
      element.Member("name").Fail("the name " + group.parameters.back().name + " is already used");
    }
  }
  return group;
}

}  // namespace

// Only "name" and "groups" are allowed at the top level. The id register and name set live for
// this call only, so uniqueness holds within one description.
DescriptionResource ParseDescription(const nlohmann::json& document, const std::string& file,
                                     const StringTable& strings) {
  JsonReader reader(document, file);
  reader.RequireObjectOf({"name", "groups"});
  DescriptionResource description;
  description.name = reader.Member("name").String();
  if (description.name.empty()) reader.Member("name").Fail("the name is empty");
  description.file = file;
  IdRegister ids;
  std::set<std::string> names;
  for (const JsonReader& element : reader.Member("groups").Elements()) {
    description.groups.push_back(ReadGroup(element, strings, ids, names));
  }
  return description;
}

// Returns nullptr for a code that is not in kValueTypes.
const char* ValueTypeName(int32_t valueType) {
  for (const ValueTypeNaming& type : kValueTypes) {
    if (type.valueType == valueType) return type.name;
  }
  return nullptr;
}

// Linear search that returns the first match. Within a description built by ParseDescription, ids
// are unique, so at most one parameter matches.
const ParameterResource* DescriptionResource::FindParameter(int32_t id) const {
  for (const GroupResource& group : groups) {
    for (const ParameterResource& parameter : group.parameters) {
      if (parameter.id == id) return &parameter;
    }
  }
  return nullptr;
}

// Same walk as the id lookup, matched on the exact name. Names are unique within a description
// built by ParseDescription.
const ParameterResource* DescriptionResource::FindParameter(std::string_view parameterName) const {
  for (const GroupResource& group : groups) {
    for (const ParameterResource& parameter : group.parameters) {
      if (parameter.name == parameterName) return &parameter;
    }
  }
  return nullptr;
}

// Pointers point into the groups' vectors, in group order and then parameter order. They stay
// valid only while those vectors are left unchanged.
std::vector<const ParameterResource*> DescriptionResource::Parameters() const {
  std::vector<const ParameterResource*> parameters;
  for (const GroupResource& group : groups) {
    for (const ParameterResource& parameter : group.parameters) parameters.push_back(&parameter);
  }
  return parameters;
}

}  // namespace standin
