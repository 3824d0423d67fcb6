/*
 * Tests updating, installing and uninstalling the Windows program under Wine. The update tests put
 * an old headless program in the install folder, let it fetch a signed installer from a local
 * server, and recognise success by a file that the next version leaves there. The installer tests
 * run the real setup program, silently or page by page. As installers and uninstallers go on after
 * the process that started them, the tests wait for files or registry entries and not for a
 * return.
 */
#include <gmock/gmock.h>

#include "app/settings.h"
#include "base/guarded.h"
#include "rig/display.h"
#include "rig/sandbox.h"
#include "rig/update_server.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using WindowsUpdate = SandboxTest;

constexpr const char* kUninstallKey = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane)";

// The folder of a per-user installation, as the host sees it inside Wine's drive C.
std::string install_folder(const Wine& wine) {
  return wine.drive_c() + "/users/root/AppData/Local/Programs/Morvane";
}

TEST_F(WindowsUpdate, RunsOnlyTheSignedInstallerWhichStartsTheNextVersionUnderWine) {
  const Wine wine;
  const std::string program = install_folder(wine) + "/morvane.exe";
  tool({"install", "-D", built_for_windows("tests/old_headless.exe"), program});
  UpdateServer server;
  RemoteApp app(wine.command({Wine::windows_path(program)}, {server.variable()}));
  // Offers a release, lets the program find it, and starts the installation without waiting.
  // install_update gets no arguments, so the check comes before it each time.
  const auto begin_update = [&](const Release& release) {
    server.offer(release);
    EXPECT_EQ(member(must(app.call("check_update")), "version"), "0.2.0");
    return app.begin_call("install_update", Json::Object());
  };

  const Release release = sign(get_file(built_for_windows("tests/next_version_setup.exe")), windows_update_key());
  // One byte more than was signed, so the signature no longer fits the package.
  Release longer = release;
  longer.package += '\0';
  EXPECT_EQ(failure_of(app.await_answer(begin_update(longer))),
            "The update could not be installed: The package does not match its signature.");
  // The first 300 bytes are signed themselves, so this package passes the signature check and
  // fails only when Windows is asked to start it. That is why the message carries a system error.
  const Release no_program = sign(release.package.substr(0, 300), windows_update_key());
  EXPECT_THAT(failure_of(app.await_answer(begin_update(no_program))),
              testing::AllOf(StartsWith("The update could not be installed: "), HasSubstr("(os error ")));
  // Neither failed attempt may have touched the installed program.
  EXPECT_TRUE(same_content(program, built_for_windows("tests/old_headless.exe")));

  begin_update(release);
  // The file started shows that the installer not only replaced the program but also ran it.
  wait_until("the next version ran", [&] { return platform::path_exists(install_folder(wine) + "/started"); });
  EXPECT_EQ(app.process().finish(), 0);
  EXPECT_TRUE(same_content(program, built_for_windows("tests/next_version.exe")));
  // The first request was the first check. Its address ends with the version that asks, 0.1.0, and
  // not with the offered 0.2.0.
  EXPECT_EQ(server.take_requests().at(0).line,
            fmt::format("GET /api/app/update/{}/windows/x86_64/nsis/0.1.0", kBuildSettings.product_number));
}

// An earlier installer may still be open in another program, which keeps Windows from deleting it.
// The update then has to use another folder and still clear away what it can.
TEST_F(WindowsUpdate, TakesAFreshFolderWhenThatOfTheLastInstallerIsStillHeldUnderWine) {
  const Wine wine;
  const std::string program = install_folder(wine) + "/morvane.exe";
  tool({"install", "-D", built_for_windows("tests/old_headless.exe"), program});
  const std::string temporary = wine.drive_c() + "/users/root/Temp";
  for (const char* folder : {"morvane-update", "morvane-update-2"}) {
    put_file(fmt::format("{}/{}/morvane-setup.exe", temporary, folder), "an earlier installer");
  }
  std::atomic<bool> held = false;
  // Keeps the first of the two earlier installers open. Once held is true, later lines cannot
  // reset it.
  Child scanner(wine.command({built_for_windows("tests/hold_file.exe"),
                              R"(C:\users\root\Temp\morvane-update\morvane-setup.exe)"}),
                [&](std::string_view line) { held = held || line.starts_with("held"); });
  // The update must not begin before the file is held, or its folder could simply be deleted and
  // used again.
  wait_until("the earlier installer was held", [&] { return held.load(); });

  UpdateServer server;
  server.offer(sign(get_file(built_for_windows("tests/next_version_setup.exe")), windows_update_key()));
  RemoteApp app(wine.command({Wine::windows_path(program)}, {server.variable()}));
  EXPECT_EQ(member(must(app.call("check_update")), "version"), "0.2.0");
  const std::uint64_t call = app.begin_call("install_update", Json::Object());
  const std::string started = install_folder(wine) + "/started";
  // An answer ends the wait too, so a failed installation shows its reason at once and not a
  // timeout.
  wait_until("the next version ran", [&] { return platform::path_exists(started) || app.answered(call); });
  // A successful installation is never answered.
  ASSERT_FALSE(app.answered(call)) << failure_of(app.await_answer(call));
  EXPECT_EQ(app.process().finish(), 0);
  EXPECT_TRUE(same_content(program, built_for_windows("tests/next_version.exe")));

  // Of the earlier folders only the held one is left.
  std::vector<std::string> folders = names_in(temporary);
  // Other programs may use the same temporary folder, so only the update's own names are compared.
  std::erase_if(folders, [](const std::string& name) { return !name.starts_with("morvane-update"); });
  // The held folder could not be removed, the one ending in 2 could, and the new installer took
  // the first free name, which ends in 1.
  EXPECT_THAT(folders, ElementsAre("morvane-update", "morvane-update-1"));
  EXPECT_EQ(get_file(temporary + "/morvane-update/morvane-setup.exe"), "an earlier installer");
  EXPECT_TRUE(same_content(temporary + "/morvane-update-1/morvane-setup.exe",
                           built_for_windows("tests/next_version_setup.exe")));
  EXPECT_EQ(scanner.finish(), 0);
}

// Follows one installation through its whole life: installing over a running program, replacing it
// after it ends, and removing it. The photo stands for a file that the installer did not put there
// and must leave alone.
TEST_F(WindowsUpdate, TheInstallerWaitsForTheOldProgramAndItsUninstallerTakesOnlyItsOwnUnderWine) {
  const Wine wine;
  const std::string folder = install_folder(wine);
  const std::string shortcut =
      wine.drive_c() + "/users/root/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Morvane.lnk";
  tool({"install", "-D", built_for_windows("tests/old_headless.exe"), folder + "/morvane.exe"});
  put_file(folder + "/photo.jpg", "the user's own");
  RemoteApp old_app(wine.command({Wine::windows_path(folder + "/morvane.exe")}));
  // The answer shows that the old program is running, and so its file is in use, before the
  // installer starts.
  must(old_app.call("app_info"));

  Child installer(wine.command({built_for_windows("morvane-setup.exe"), "/S"}));
  // Once the uninstaller is there, the installer has unpacked its files. The old morvane.exe must
  // still be in place, as Windows does not let a running program be overwritten.
  wait_until("the files were unpacked", [&] { return platform::path_exists(folder + "/uninstall.exe"); });
  // Time for several attempts; the outcome is the same however few it makes.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(same_content(folder + "/morvane.exe", built_for_windows("tests/old_headless.exe")));
  // The end of the old program is what lets the waiting installer finish.
  EXPECT_EQ(old_app.process().finish(), 0);

  EXPECT_EQ(installer.finish(), 0);
  EXPECT_THAT(names_in(folder), ElementsAre("morvane.exe", "photo.jpg", "uninstall.exe"));
  EXPECT_TRUE(same_content(folder + "/morvane.exe", built_for_windows("morvane.exe")));
  EXPECT_TRUE(platform::path_exists(shortcut));
  EXPECT_THAT(tool(wine.command({"reg", "query", kUninstallKey})), HasSubstr(std::string(kBuildSettings.version)));

  // The uninstaller hands its work to a copy of itself, and ends.
  tool(wine.command({Wine::windows_path(folder + "/uninstall.exe"), "/S"}));
  // The query fails once the key is gone. The checks below do not wait again, so they rely on the
  // key being removed after the files and the shortcut.
  wait_until("it was uninstalled", [&] { return run(wine.command({"reg", "query", kUninstallKey})).exit_code != 0; });
  EXPECT_THAT(names_in(folder), ElementsAre("photo.jpg"));
  EXPECT_FALSE(platform::path_exists(shortcut));
  // Uninstalling keeps the user's data folder.
  EXPECT_TRUE(platform::path_exists(wine.data_folder() + "/statistics.json"));
}

TEST_F(WindowsUpdate, TheInstallerTellsAUserWithoutTheWebViewRuntimeWhereToGetItUnderWine) {
  const Display display;
  const Wine wine;
  // Wine's trace of message boxes gives the text of every box that it shows.
  const auto install = [&](const Words& options, bool shows_box) {
    // Lines are added from the reader of the child's output, so the text is guarded by a lock.
    Guarded<std::string> boxes;
    // The shell joins the error output, where Wine writes its trace, to the standard output that
    // Child reads. exec then replaces the shell, so the exit code is the installer's. The last sh
    // only fills $0.
    Child installer(Words{"sh", "-c", "exec \"$@\" 2>&1", "sh"} +
                        wine.command(Words{built_for_windows("morvane-setup.exe")} + options,
                                     {display.variable(), "WINEDEBUG=-all,trace+msgbox"}),
                    [&](std::string_view line) {
                      if (line.contains(":msgbox:")) *boxes.lock() += std::string(line) + '\n';
                    });
    // Without options the installer shows its pages, and each one is confirmed with Return. With
    // /S there are none, and no key may be sent.
    if (options.empty()) {
      // A box that should not be there keeps the next page from coming.
      if (shows_box) display.use_keyboard("Morvane Setup", {"key", "Return"});
      display.use_keyboard("Morvane Setup: Installation Folder", {"key", "Return"});
      display.use_keyboard("Morvane Setup: Completed", {"key", "Return"});
    }
    EXPECT_EQ(installer.finish(), 0);
    // The program is installed with or without the runtime; a missing one only leads to a message.
    EXPECT_TRUE(same_content(install_folder(wine) + "/morvane.exe", built_for_windows("morvane.exe")));
    return std::string(*boxes.lock());
  };

  // A runtime that was removed leaves its entry behind.
  wine.register_webview_runtime("HKLM", R"(C:\Gone)");
  // A silent installation shows no box even though the runtime is missing, since nobody might be
  // there to close it.
  EXPECT_EQ(install({"/S"}, false), "");
  EXPECT_THAT(install({}, true), AllOf(HasSubstr("Morvane needs the Microsoft Edge WebView2 runtime"),
                                       HasSubstr("https://developer.microsoft.com/microsoft-edge/webview2/"),
                                       HasSubstr("The installation goes on.")));

  // This is the place below the registered folder where the runtime's library is looked for. With
  // it there, the entry counts as a real installation.
  tool({"install", "-D", built_for_windows("tests/webview2.dll"),
        wine.drive_c() + "/Edge/1.0/EBWebView/x64/EmbeddedBrowserWebView.dll"});
  // The machine's stale entry stays, so the installer has to look past it and find the user's own.
  wine.register_webview_runtime("HKCU", R"(C:\Edge\1.0)");
  EXPECT_EQ(install({}, false), "");
  EXPECT_EQ(install({"/S"}, false), "");
}

}  // namespace
}  // namespace morvane::test
