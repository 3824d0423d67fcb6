/*
 * Runs the cross-compiled unit tests under Wine and reads the headers of the Windows program.
 */
#include <gmock/gmock.h>

#include "rig/sandbox.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using WindowsBuild = SandboxTest;

TEST_F(WindowsBuild, PassesTheUnitTestsUnderWine) {
  const Wine wine;
  const std::string report = tool(wine.command({built_for_windows("tests/unit_tests.exe"), "--gtest_brief=1"}));
  // The count must not start with 0, so a run that found no tests does not pass.
  EXPECT_THAT(report, testing::ContainsRegex(R"(PASSED  \] [1-9][0-9]* tests)"));
}

TEST_F(WindowsBuild, IsAWindowedProgramThatNeedsOnlyWindowsOwnLibraries) {
  const std::string headers = tool({"x86_64-w64-mingw32-objdump", "-p", built_for_windows("morvane.exe")});
  EXPECT_THAT(headers, testing::HasSubstr("(Windows GUI)"));
  EXPECT_THAT(headers, testing::HasSubstr("DLL Name: KERNEL32.dll"));
  // The MinGW runtime libraries have names that begin with lib, such as libstdc++-6.dll. One of
  // them here would have to be shipped along.
  EXPECT_THAT(headers, testing::Not(testing::HasSubstr("DLL Name: lib")));
}

}  // namespace
}  // namespace morvane::test
