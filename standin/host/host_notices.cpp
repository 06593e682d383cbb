/*
 * Shows a module's notices and change notifications by recording each one, in the call trace and
 * in the host records, and echoes notices to stderr only after SetNoticeEcho(true).
 */
#include "standin/host/host_notices.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "standin/controls/call_trace.h"
#include "standin/host/host_records.h"
#include "standin/scene/document.h"

namespace standin {

namespace {
std::atomic<bool> echoNotices{false};
}

void NoticeShow(const char* text, int32_t kind) noexcept {
  // A null text is shown and recorded as an empty one.
  std::string shown = text ? text : "";
  Trace("NoticeShow", shown, kind);
  if (echoNotices.load()) std::fprintf(stderr, "verdanta: notice: %s\n", shown.c_str());
  RecordNotice(shown, kind);
  Records().notices.push_back({std::move(shown), kind});
}

void ChangeNotify(int32_t flags) noexcept {
  Trace("ChangeNotify", flags);
  RecordChangeNotify(flags);
  Records().changeNotifications.push_back(flags);
}

void SetNoticeEcho(bool onStderr) {
  echoNotices.store(onStderr);
}

}  // namespace standin
