/*
 * Checks how the Windows build quotes arguments when it asks for administrator rights. A small
 * program reads one JSON list per line, hands it to an elevated copy of itself through PowerShell,
 * and prints what came back. The test takes the part of the prompt: it compares the command and
 * answers it.
 */
#include <gmock/gmock.h>

#include "rig/sandbox.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using WineElevation = SandboxTest;

TEST_F(WineElevation, ArgumentsReachTheHelperUnchangedThroughWindowsOwnPowerShell) {
  const Wine wine;
  const std::string folder = wine.drive_c() + "/O’Brien's app";
  tool({"install", "-D", built_for_windows("tests/elevate.exe"), folder + "/app.exe"});
  // Beside the program and in the current folder, a program of this name must not get the prompt's work.
  tool({"install", built_for_windows("morvane.exe"), folder + "/powershell.exe"});

  Guarded<std::vector<std::string>> outcomes;
  // Windows programs may end lines with a carriage return, which is cut off here. Without one,
  // find gives npos and the whole line is kept.
  Child job(Words{"env", "--chdir", folder} + wine.command({R"(C:\O’Brien's app\app.exe)", R"(C:\Jürgen Müller)"}),
            [&](std::string_view line) { outcomes.lock()->emplace_back(line.substr(0, line.find('\r'))); });

  job.write_line(R"(["\\\\.\\E:"])");
  // PowerShell also takes typographic quotes for string delimiters, so both kinds are doubled:
  // O’Brien's becomes O’’Brien''s. The path with a space gets double quotes for the command line,
  // the device path needs none.
  EXPECT_EQ(wine.await_prompt(), R"(try { Start-Process -FilePath 'C:\O’’Brien''s app\app.exe' )"
                                 R"(-ArgumentList '--echo "C:\Jürgen Müller\echo" \\.\E:' )"
                                 "-Verb RunAs -Wait -WindowStyle Hidden -ErrorAction Stop } catch { exit 1223 }");
  wine.answer_prompt("1223");

  // Mostly cases where Windows' argument rules go wrong easily: an empty argument, backslashes
  // before a quote or at the end, and quotes that PowerShell would end a string at.
  const std::string hostile =
      write_record(Words{"", "two words", R"(E:\)", R"(a dir\)", R"(say "hi")", R"(\\"\)", "tab\there", "größe 写真 😀",
                         "'; calc; '", "‘’‚‛; calc", "$env:PATH %PATH%"});
  for (const char* answer : {"yes", "5"}) {
    job.write_line(hostile);
    EXPECT_THAT(wine.await_prompt(), testing::StartsWith("try { Start-Process"));
    wine.answer_prompt(answer);
  }
  EXPECT_EQ(job.finish(), 0);
  // In the order of the answers: 1223, the code of the command's own catch clause, means refused;
  // yes returns the list unchanged; 5 is an unexpected failure.
  EXPECT_THAT(*outcomes.lock(), testing::ElementsAre("The echo needs administrator rights, which were not given.",
                                                     hostile, "The echo could not be started. "));
  EXPECT_THAT(names_in(wine.drive_c() + "/Jürgen Müller"), testing::ElementsAre("statistics.json"));
}

}  // namespace
}  // namespace morvane::test
