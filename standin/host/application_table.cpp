/*
 * Builds the host's full application table by value. Size is set to the struct's own byte size,
 * and each host entry points at the standin function for that role; FillSceneServices then adds
 * the scene entries. No test control is applied here: Host::Open passes the result through HandOut
 * with the configured table size.
 */
#include "standin/host/application_table.h"

#include "standin/host/host_libraries.h"
#include "standin/host/host_log.h"
#include "standin/host/host_memory.h"
#include "standin/host/host_notices.h"
#include "standin/host/host_registration.h"
#include "standin/host/host_resources.h"
#include "standin/scene/scene_services.h"
#include "standin/services/render_libraries.h"

namespace standin {

HostApplicationTable FullApplicationTable() {
  HostApplicationTable table{};
  table.size = sizeof table;
  table.MemoryAlloc = MemoryAlloc;
  table.MemoryFree = MemoryFree;
  table.LoggerFind = LoggerFind;
  table.StringCreate = StringCreate;
  table.StringFree = StringFree;
  table.LogWrite = LogWrite;
  table.NoticeShow = NoticeShow;
  table.ChangeNotify = ChangeNotify;
  table.PluginRegister = PluginRegister;
  table.ResourceLoad = ResourceLoad;
  table.ResourceString = ResourceString;
  table.ResourceFree = ResourceFree;
  table.LibraryLookup = LibraryLookup;
  table.InterfaceLookup = InterfaceLookup;
  table.ColorSpaceConvert = HostColorSpaceConvert;
  // Scene entries such as NodeClone come from here, so FullTableHasEveryEntry also depends on
  // FillSceneServices leaving none null.
  FillSceneServices(table);
  return table;
}

}  // namespace standin
