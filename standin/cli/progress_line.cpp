/*
 * Reports the progress of a long task on standard error, or on a sink a caller provides. Reporter
 * hands out a callback that feeds Show. On a terminal, Show redraws one line in place after a
 * carriage return; elsewhere it writes a log line at most every five seconds. The destructor ends
 * the terminal line, or writes a "done in" log line if the last report was complete.
 */
#include "standin/cli/progress_line.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "standin/platform/platform_io.h"

namespace standin {

namespace {

constexpr std::chrono::milliseconds kMoment{500};
constexpr std::chrono::milliseconds kTerminalRefresh{1000};  // for the time left
constexpr std::chrono::seconds kLogInterval{5};

ProgressLine::Sink StandardError() {
  ProgressLine::Sink sink;
  sink.terminal = IsTerminal(stderr);
  sink.write = [](const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  };
  return sink;
}

}  // namespace

// Rounds to whole seconds: 0.4 s gives "under 1 s", 125 s gives "2 min 5 s", and 3725 s gives "1 h
// 2 min", dropping the seconds.
std::string DurationText(std::chrono::duration<double> duration) {
  const long long seconds = std::llround(duration.count());
  if (seconds < 1) return "under 1 s";
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) {
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  }
  return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
}

ProgressLine::ProgressLine(std::string task) : ProgressLine(std::move(task), StandardError()) {}

ProgressLine::ProgressLine(std::string task, Sink sink)
    : task_(std::move(task)), sink_(std::move(sink)), start_(sink_.now()), shownAt_(start_) {}

ProgressLine::~ProgressLine() {
  // A non-negative shownPercent_ means Show has written a line; with nothing shown, nothing is
  // written at the end.
  if (shownPercent_ < 0) return;
  if (sink_.terminal) {
    sink_.write("\n");
  } else if (finished_) {
    sink_.write(task_ + ": done in " + DurationText(sink_.now() - start_) + "\n");
  }
}

RowProgress ProgressLine::Reporter() {
  // The callback captures this, so the ProgressLine must outlive every use of it.
  return [this](int done, int total) { Show(done, total); };
}

std::string ProgressLine::Status(int done, int total, Clock::time_point now) const {
  // A total of zero counts as 100%. For 1 of 3 done, the integer division gives 33.
  const int percent = total > 0 ? static_cast<int>(100LL * done / total) : 100;
  std::string text = task_ + ": " + std::to_string(percent) + "%";
  if (done > 0 && done < total) {
    const auto elapsed = std::chrono::duration<double>(now - start_);
    // Time left scales the elapsed time by the work still to do: 10 s for 25 of 100 gives 30 s.
    text += ", " + DurationText(elapsed * (static_cast<double>(total - done) / done)) + " left";
  }
  return text;
}

void ProgressLine::Show(int done, int total) {
  finished_ = done >= total;
  const Clock::time_point now = sink_.now();
  const int percent = total > 0 ? static_cast<int>(100LL * done / total) : 100;
  if (!sink_.terminal) {
    // Log lines come at most every five seconds from start; the final report is left to the
    // destructor's done line.
    if (now - shownAt_ < kLogInterval || finished_) return;
    shownPercent_ = percent;
    shownAt_ = now;
    sink_.write(Status(done, total, now) + "\n");
    return;
  }
  // Nothing is drawn in the first half second, so short tasks leave no line.
  if (now - start_ < kMoment) return;
  // The line is redrawn only when the percent changes or a second has passed, to update the time
  // left.
  if (percent == shownPercent_ && now - shownAt_ < kTerminalRefresh) return;
  shownPercent_ = percent;
  shownAt_ = now;
  std::string text = Status(done, total, now);
  // Spaces wipe what is left of a longer line before.
  const size_t length = text.size();
  if (length < shownLength_) text.append(shownLength_ - length, ' ');
  // The unpadded length is stored, because the padding spaces already blanked the rest of the old
  // line.
  shownLength_ = length;
  sink_.write("\r" + text);
}

}  // namespace standin
