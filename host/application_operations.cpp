/*
 * Wraps each host application entry so that callers need not check the table. Each function
 * fetches its entry through ApplicationEntry, and when that yields null it does nothing or returns
 * its neutral answer: null, false or an empty text. LogWrite is the one that chains several
 * entries: it finds the default logger, wraps the text in a host string, writes the line and frees
 * the string.
 */
#include "host/application_operations.h"

#include "host/host_interface.h"

namespace host {

void* MemoryAlloc(size_t size) {
  auto alloc = ApplicationEntry(&HostApplicationTable::MemoryAlloc);
  return alloc != nullptr ? alloc(size) : nullptr;
}

void MemoryFree(void* memory) {
  auto free = ApplicationEntry(&HostApplicationTable::MemoryFree);
  // A null pointer is never passed on to the host's MemoryFree.
  if (free != nullptr && memory != nullptr) free(memory);
}

void LogWrite(const char* text, const char* file, int32_t line) {
  auto find = ApplicationEntry(&HostApplicationTable::LoggerFind);
  auto write = ApplicationEntry(&HostApplicationTable::LogWrite);
  HostLogger* logger = find != nullptr ? find(DEFAULT_LOGGER) : nullptr;
  // The line is dropped when the logger or the write entry is missing. The string entries are
  // looked up only after that check, so no host string is made that would be left unwritten.
  if (logger == nullptr || write == nullptr) return;
  auto create = ApplicationEntry(&HostApplicationTable::StringCreate);
  auto release = ApplicationEntry(&HostApplicationTable::StringFree);
  // Without a host string the line still goes out, with an empty text.
  HostString* message = create != nullptr ? create(text) : nullptr;
  write(logger, LOG_OUTPUT_FLAGS, message, file, line, LOG_LEVEL_ERROR);
  // The string is released right after the write, because the host copies whatever it keeps of the
  // text.
  if (message != nullptr && release != nullptr) release(message);
}

void NoticeShow(const char* text, int32_t kind) {
  auto show = ApplicationEntry(&HostApplicationTable::NoticeShow);
  if (show != nullptr) show(text, kind);
}

void ChangeNotify(int32_t flags) {
  auto notify = ApplicationEntry(&HostApplicationTable::ChangeNotify);
  if (notify != nullptr) notify(flags);
}

bool PluginRegister(int32_t apiVersion, int32_t kind, int32_t id, const char* name,
                    const NodeRegistration* registration) {
  auto enroll = ApplicationEntry(&HostApplicationTable::PluginRegister);
  // The host's HostBool answer counts as true when it is nonzero; a missing entry counts as false.
  return enroll != nullptr && enroll(apiVersion, kind, id, name, registration) != 0;
}

HostResource* ResourceLoad(const char* folder) {
  auto load = ApplicationEntry(&HostApplicationTable::ResourceLoad);
  return load != nullptr ? load(folder) : nullptr;
}

const char* ResourceString(HostResource* resources, int32_t id) {
  auto lookup = ApplicationEntry(&HostApplicationTable::ResourceString);
  // A missing entry, null resources or a null answer from the host all end as "", so callers can
  // use the text without a null check.
  const char* text = lookup != nullptr && resources != nullptr ? lookup(resources, id) : nullptr;
  return text != nullptr ? text : "";
}

void ResourceFree(HostResource* resources) {
  auto release = ApplicationEntry(&HostApplicationTable::ResourceFree);
  if (release != nullptr && resources != nullptr) release(resources);
}

}  // namespace host
