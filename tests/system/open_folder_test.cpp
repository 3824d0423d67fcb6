/*
 * Puts a program that logs its arguments in the file manager's place, xdg-open on Linux and
 * explorer.exe under Wine, and compares the whole log with one expected line. handed_over asks for
 * the folder last, so anything handed over for the file or the web address would add to that line.
 */
#include <gmock/gmock.h>

#include "rig/sandbox.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using OpenFolder = SandboxTest;

/// Asks for a file, for something that is no path and for a folder, and gives all that the file manager was handed.
std::string handed_over(AppClient& app, const std::string& file, const std::string& folder, const std::string& log) {
  EXPECT_THAT(failure_of(app.call("open_folder", {{"path", file}})), testing::HasSubstr("(os error "));
  must(app.call("open_folder", {{"path", "https://example.invalid/"}}));
  must(app.call("open_folder", {{"path", folder}}));
  // The file manager may still be running when the call returns. The newline shows that its line
  // is complete.
  wait_until("the file manager ran", [&] { return platform::read_file(log).value_or("").ends_with('\n'); });
  return get_file(log);
}

TEST_F(OpenFolder, HandsOnlyAFolderToTheFileManager) {
  const TempFolder temp;
  put_file(temp / "xdg-open", "#!/bin/sh\necho \"$# $1\" >>\"$0.log\"\n");
  tool({"chmod", "+x", temp / "xdg-open"});
  tool({"mkdir", temp / "--my folder"});

  RemoteApp app({"env", "--chdir", temp.path(), "PATH=" + temp.path(), built("tests/headless")});
  // One argument despite the space, and "./" in front keeps the dashes from being read as an
  // option.
  EXPECT_EQ(handed_over(app, temp / "xdg-open", "--my folder", temp / "xdg-open.log"), "1 ./--my folder\n");
}

TEST_F(OpenFolder, HandsOnlyAQuotedFolderToWindowsOwnExplorerUnderWine) {
  const Wine wine;
  tool({"install", built_for_windows("tests/explorer.exe"), wine.drive_c() + "/windows/"});
  // Explorer splits its command line at commas, so this folder's name needs the quotes expected
  // below.
  put_file(wine.drive_c() + "/run.exe,b/run.exe", "");

  RemoteApp app(wine.headless({"WINEDLLOVERRIDES=explorer.exe=n"}));
  EXPECT_EQ(handed_over(app, R"(C:\run.exe,b\run.exe)", R"(C:\run.exe,b)", wine.drive_c() + "/explorer.log"),
            R"("C:\windows\explorer.exe" "C:\run.exe,b")"
            "\n");
}

}  // namespace
}  // namespace morvane::test
