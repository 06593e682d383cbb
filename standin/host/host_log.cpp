/*
 * Gives the module one named logger, counted heap strings and LogWrite, which appends each line to
 * the shared records' moduleLog. Opaque handles are the host's own structs cast to the ABI pointer
 * types; null text or file is recorded as empty.
 */
#include "standin/host/host_log.h"

#include <atomic>
#include <cstring>
#include <string>

#include "standin/controls/call_trace.h"
#include "standin/controls/controls.h"
#include "standin/host/host_records.h"

namespace standin {

namespace {

struct Logger {
  const char* name;
};

struct HostText {
  std::string text;
};

Logger defaultLogger{DEFAULT_LOGGER};
// Raised by StringCreate and lowered by StringFree; tests expect zero once every string is freed.
std::atomic<size_t> liveStrings{0};

// Null reads as "", so a line logged without text still records an empty string.
const char* TextOf(const HostString* text) {
  return text ? reinterpret_cast<const HostText*>(text)->text.c_str() : "";
}

}  // namespace

HostLogger* LoggerFind(const char* name) noexcept {
  Trace("LoggerFind", std::string(name ? name : ""));
  if (!name || std::strcmp(name, defaultLogger.name) != 0) return nullptr;
  return reinterpret_cast<HostLogger*>(&defaultLogger);
}

HostString* StringCreate(const char* utf8) noexcept {
  Trace("StringCreate", std::string(utf8 ? utf8 : ""));
  // Returns before counting, so a refused create leaves the live count unchanged.
  if (Controls().failStringCreation) return nullptr;
  ++liveStrings;
  return reinterpret_cast<HostString*>(new HostText{utf8 ? utf8 : ""});
}

void StringFree(HostString* text) noexcept {
  Trace("StringFree", static_cast<const void*>(text));
  // Freeing null is ignored and the count stays as it is.
  if (!text) return;
  delete reinterpret_cast<HostText*>(text);
  --liveStrings;
}

void LogWrite(HostLogger* logger, int32_t flags, const HostString* text, const char* file,
              int32_t line, int32_t level) noexcept {
  Trace("LogWrite", static_cast<const void*>(logger), flags, std::string(TextOf(text)),
        std::string(file ? file : ""), line, level);
  // A null logger is recorded under an empty name rather than rejected.
  const char* loggerName = logger ? reinterpret_cast<const Logger*>(logger)->name : "";
  Records().moduleLog.push_back({loggerName, flags, TextOf(text), file ? file : "", line, level});
}

size_t LiveStringCount() {
  return liveStrings.load();
}

}  // namespace standin
