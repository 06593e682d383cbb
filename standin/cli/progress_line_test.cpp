/*
 * Tests ProgressLine by giving it a sink that appends to a string and a clock that only moves when
 * the test moves it, so every expected output is exact. The terminal test covers four steps in
 * turn: nothing during the first moment, a carriage-return rewrite, silence when a report repeats,
 * and a padded last line ended by a newline when the object is destroyed. The other tests cover
 * the plain-line mode, quick work that writes nothing in either mode, and DurationText.
 */
#include "standin/cli/progress_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace standin {
namespace {

using namespace std::chrono_literals;

// A progress line on a sink of our own, with a clock moved by hand.
struct Watched {
  std::string written;
  ProgressLine::Clock::time_point now{};

  ProgressLine::Sink Sink(bool terminal) {
    // The lambdas capture this, so a Watched must outlive every ProgressLine built on its sink;
    // each test declares it outside the inner block for that reason.
    return {terminal, [this](const std::string& text) { written += text; }, [this] { return now; }};
  }
};

TEST(ProgressLine, OnATerminalOneLineIsRewrittenWithTheTimeLeft) {
  Watched watched;
  {
    ProgressLine line("baking 64x32", watched.Sink(true));
    const RowProgress report = line.Reporter();
    watched.now += 100ms;
    report(1, 100);  // within a moment: nothing yet
    EXPECT_EQ(watched.written, "");
    watched.now += 900ms;
    // At 1 s elapsed with 10 of 100 rows done, the remaining 90 rows at 10 rows per second give
    // the "9 s left" shown.
    report(10, 100);
    EXPECT_EQ(watched.written, "\rbaking 64x32: 10%, 9 s left");
    report(10, 100);  // nothing new to say
    watched.now += 9s;
    report(100, 100);
  }
  // The final line is padded with spaces over the longer earlier one: "10%, 9 s left" ends 9
  // characters after "100%", so 9 spaces follow it before the newline.
  EXPECT_EQ(watched.written, "\rbaking 64x32: 10%, 9 s left\rbaking 64x32: 100%         \n");
  EXPECT_EQ(watched.written.find('\n'), watched.written.size() - 1);
}

TEST(ProgressLine, ElsewhereAPlainLineEveryFewSecondsAtMost) {
  Watched watched;
  {
    ProgressLine line("rendering 800x600", watched.Sink(false));
    const RowProgress report = line.Reporter();
    for (int done = 1; done <= 600; ++done) {
      watched.now += 100ms;  // 60 s in all
      report(done, 600);
    }
  }
  // The first plain line comes at 5 s with 50 of 600 rows done: 50/600 is 8.3%, shown as 8%, and
  // 550 rows at 10 per second give 55 s.
  const std::string expected_first = "rendering 800x600: 8%, 55 s left\n";
  EXPECT_EQ(watched.written.rfind(expected_first, 0), 0u) << watched.written;
  EXPECT_EQ(watched.written.find('\r'), std::string::npos);
  size_t lines = 0;
  for (char c : watched.written) lines += c == '\n';
  EXPECT_EQ(lines, 12u);  // one every 5 s, and the last
  EXPECT_NE(watched.written.find("rendering 800x600: done in 1 min 0 s\n"), std::string::npos)
      << watched.written;
}

TEST(ProgressLine, QuickWorkShowsNothingAnywhere) {
  for (bool terminal : {true, false}) {
    Watched watched;
    {
      ProgressLine line("baking", watched.Sink(terminal));
      watched.now += 200ms;
      // Called on the temporary reporter directly, which is valid because line is still alive; at
      // 200 ms the work is still within the moment, so even the finished state prints nothing.
      line.Reporter()(5, 5);
    }
    EXPECT_EQ(watched.written, "") << terminal;
  }
}

TEST(DurationText, ReadsAsAPersonWouldSayIt) {
  EXPECT_EQ(DurationText(0.3s), "under 1 s");
  EXPECT_EQ(DurationText(42s), "42 s");
  EXPECT_EQ(DurationText(185s), "3 min 5 s");
  EXPECT_EQ(DurationText(7800s), "2 h 10 min");
}

}  // namespace
}  // namespace standin
