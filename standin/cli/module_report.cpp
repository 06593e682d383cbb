/*
 * Builds a report on a loaded module and prints it two ways. ReportModule gathers the module's
 * identity, each accepted shader registration with the parameters of its registered description,
 * and the module and host logs into one ModuleReport. ReportJson and ReportText then render that
 * same report, as a JSON object or as aligned plain text, so both outputs share one collection
 * step. Registrations that were not accepted appear in neither.
 */
#include "standin/cli/module_report.h"

#include <memory>

#include "standin/scene/descriptions.h"

namespace standin {

namespace {

// A type without a registered description keeps an empty description and no parameters; a value
// type that ValueTypeName does not name is shown as "?".
ShaderTypeReport ReportType(const RegistrationRecord& registration) {
  ShaderTypeReport type{registration.id, registration.name, "", {}};
  std::shared_ptr<const DescriptionResource> description = RegisteredDescription(registration.id);
  if (!description) return type;
  type.description = description->name;
  for (const ParameterResource* parameter : description->Parameters()) {
    const char* valueType = ValueTypeName(parameter->valueType);
    type.parameters.push_back({parameter->id, parameter->name, valueType ? valueType : "?"});
  }
  return type;
}

// Pads with spaces up to the width but never shortens: "12" at width 7 becomes "12" and five
// spaces, while a 40-character name in the 33-wide column runs straight into the type with no
// space between.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

ModuleReport ReportModule(const Host& host) {
  ModuleReport report;
  const ModuleIdentity& identity = host.Module().Identity();
  report.moduleFile = host.Module().File().string();
  report.moduleId = identity.moduleId;
  report.apiVersion = identity.apiVersion;
  report.flavour = identity.flavour;
  // Records are kept in their registration order, so the report lists types in the order the
  // module registered them.
  for (const RegistrationRecord& registration : host.Records().registrations) {
    if (registration.accepted) report.shaderTypes.push_back(ReportType(registration));
  }
  report.moduleLog = host.Records().moduleLog;
  report.hostLog = host.Records().hostLog;
  return report;
}

nlohmann::json ReportJson(const ModuleReport& report) {
  nlohmann::json types = nlohmann::json::array();
  for (const ShaderTypeReport& type : report.shaderTypes) {
    nlohmann::json parameters = nlohmann::json::array();
    for (const ParameterReport& parameter : type.parameters) {
      parameters.push_back(
          {{"id", parameter.id}, {"name", parameter.name}, {"type", parameter.valueType}});
    }
    types.push_back({{"id", type.id},
                     {"name", type.name},
                     {"description", type.description},
                     {"parameters", parameters}});
  }
  nlohmann::json log = nlohmann::json::array();
  for (const LogLine& line : report.moduleLog) {
    log.push_back({{"logger", line.logger},
                   {"flags", line.flags},
                   {"text", line.text},
                   {"file", line.file},
                   {"line", line.line},
                   {"level", line.level}});
  }
  // hostLog is a vector of strings, so it becomes a JSON array of strings, unlike the structured
  // entries of "log".
  return {{"moduleFile", report.moduleFile},
          {"moduleId", report.moduleId},
          {"apiVersion", report.apiVersion},
          {"flavour", report.flavour},
          {"shaderTypes", types},
          {"log", log},
          {"hostLog", report.hostLog}};
}

std::string ReportText(const ModuleReport& report) {
  std::string text;
  text += "module file    " + report.moduleFile + "\n";
  text += "module id      " + report.moduleId + "\n";
  text += "requires       host API version " + std::to_string(report.apiVersion) + "\n";
  text += "flavour        " + report.flavour + "\n";
  for (const ShaderTypeReport& type : report.shaderTypes) {
    // An empty description prints as "(none)" so the line never ends in a bare comma.
    text += "\nshader type " + std::to_string(type.id) + " \"" + type.name + "\", description " +
            (type.description.empty() ? "(none)" : type.description) + "\n";
    for (const ParameterReport& parameter : type.parameters) {
      text += "  " + Padded(std::to_string(parameter.id), 7) + Padded(parameter.name, 33) +
              parameter.valueType + "\n";
    }
  }
  // The module log heading always prints, saying "empty" when there is nothing, while the host log
  // below appears only when it has lines.
  text += report.moduleLog.empty() ? "\nmodule log     empty\n" : "\nmodule log\n";
  for (const LogLine& line : report.moduleLog) {
    text += "  flags " + std::to_string(line.flags) + "  " + line.file + ":" +
            std::to_string(line.line) + "  " + line.text + "\n";
  }
  if (!report.hostLog.empty()) text += "\nhost log\n";
  for (const std::string& line : report.hostLog) text += "  " + line + "\n";
  return text;
}

}  // namespace standin
