/*
 * Checks how the first argument selects a mode: a known switch with too few arguments prints its
 * usage line, and anything else starts the window. The usage check is shared by the native program
 * and the one run under Wine.
 */
#include <gmock/gmock.h>

#include "rig/sandbox.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

void expect_the_usage_lines(const Words& program) {
  // Each command lacks an argument that its usage line requires.
  const std::pair<Words, std::string_view> one_argument_short[] = {
      {{"--scan-device", "a", "b"}, "usage: --scan-device <device> <full 0|1> <work dir>\n"},
      {{"--find-deleted", "a", "b"}, "usage: --find-deleted <device> <work dir> <preview dir>\n"},
      {{"--recover-files", "a", "b"}, "usage: --recover-files <device> <job.json> <work dir>\n"},
      {{"--scrub-names", "a"}, "usage: --scrub-names <device> <work dir>\n"},
      {{"--remove-system-folders", "a"}, "usage: --remove-system-folders <mount> <work dir> <names...>\n"},
  };
  for (const auto& [arguments, line] : one_argument_short) {
    const platform::ProcessOutcome outcome = run(program + arguments);
    EXPECT_EQ(outcome.exit_code, 2) << line;
    // Compares the whole error output, so any additional message fails the test.
    EXPECT_EQ(outcome.error_output, line);
  }
}

using CommandLine = SandboxTest;

TEST_F(CommandLine, TooFewArgumentsGiveTheUsageLine) {
  expect_the_usage_lines({built("morvane")});
}

TEST_F(CommandLine, TooFewArgumentsGiveTheUsageLineUnderWine) {
  const Wine wine;
  expect_the_usage_lines(wine.command({built_for_windows("morvane.exe")}));
}

TEST_F(CommandLine, AnythingButASwitchInTheFirstPlaceStartsTheWindow) {
  // There is no display here, so the window's start fails in its own way.
  for (const Words& arguments :
       {Words{"--Scan-device"}, {"-scan-device"}, {"--scan-devices"}, {"x", "--scan-device"}}) {
    // Switches must match exactly, in case, dashes, spelling and position. Code 101 rather than 2
    // tells the window's failure from a usage error.
    EXPECT_EQ(run(Words{built("morvane")} + arguments).exit_code, 101) << arguments.front();
  }
}

}  // namespace
}  // namespace morvane::test
