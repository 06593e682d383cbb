/*
 * Takes a module's node registrations: each call is recorded with whether it was accepted, and an
 * accepted type without a name also gets a line in the host's log.
 */
#include "standin/host/host_registration.h"

#include <string>

#include "standin/controls/call_trace.h"
#include "standin/host/host_records.h"
#include "standin/scene/plugin_types.h"

namespace standin {

HostBool PluginRegister(int32_t apiVersion, int32_t kind, int32_t id, const char* name,
                        const NodeRegistration* registration) noexcept {
  std::string typeName = name ? name : "";
  Trace("PluginRegister", apiVersion, kind, id, typeName, static_cast<const void*>(registration));
  // The host knows how to make shader nodes only.
  bool accepted = registration && kind == PLUGIN_KIND_SHADER &&
                  RegisterPluginType(id, typeName, *registration, apiVersion);
  Records().registrations.push_back({apiVersion, kind, id, typeName, accepted});
  if (accepted && typeName.empty()) {
    Records().hostLog.push_back("shader type " + std::to_string(id) +
                                " is registered without a name");
  }
  return accepted;
}

}  // namespace standin
