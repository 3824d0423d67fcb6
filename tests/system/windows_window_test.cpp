/*
 * Runs the real Windows program under Wine with a test library in the place of WebView2. That
 * library answers calls named runtime: with what the program asked of it, and can act as the page,
 * navigate or end the session. The fixture installs the program, and each test then puts the
 * library either beside it as the loader or in a registered runtime folder. The last test needs no
 * running program and reads the resources from the file.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/settings.h"
#include "base/base64.h"
#include "base/text.h"
#include "rig/display.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::Gt;
using testing::HasSubstr;
using testing::Le;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

const std::string kOrigin = "http://morvane.localhost";
const std::string kPage = kOrigin + "/index.html";

/// morvane.exe in a folder of its own, where the stand-in for WebView2 can be put in its way.
class WindowsWindowUnderWine : public SandboxTest {
 protected:
  // A skip or failure in the base class returns only from that function, so it has to be checked
  // here before a display and Wine are started.
  void SetUp() override {
    SandboxTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    display_.emplace();
    wine_.emplace();
    tool({"install", "-D", built_for_windows("morvane.exe"), wine_->drive_c() + "/Morvane/morvane.exe"});
  }

  // The caller's path decides how the program finds the library: as a loader in its own folder or
  // as an installed runtime.
  void install_stand_in(const std::string& path_on_c) const {
    tool({"install", "-D", built_for_windows("tests/webview2.dll"), wine_->drive_c() + path_on_c});
  }
  void install_loader() const { install_stand_in("/Morvane/WebView2Loader.dll"); }

  [[nodiscard]] Words on_display(const Words& words, const Words& environment = {}) const {
    return wine_->command(words, environment + Words{display_->variable()});
  }
  [[nodiscard]] Words program(const Words& environment = {}) const {
    return on_display({R"(C:\Morvane\morvane.exe)"}, environment);
  }

  // Takes dots per inch, where 96 is a scale of 100%. 144 gives 1.5 and 288 gives 3.
  void scale_screen(const char* dpi) const {
    // Without the second value, Wine takes every program for aware of the screen's density.
    for (const auto& [name, value] : {std::pair{"LogPixels", dpi}, {"DpiScalingVer", "4096"}}) {
      tool(on_display(
          {"reg", "add", R"(HKCU\Control Panel\Desktop)", "/v", name, "/t", "REG_DWORD", "/d", value, "/f"}));
    }
    // Programs started later must see the new values, so the running Wine session is ended first.
    wine_->restart();
  }

  // Closes the window as a user would. Exactly one closed event shows that the view was shut down
  // once, neither forgotten nor closed twice.
  void expect_orderly_exit(RemoteApp& app) const {
    display_->close_window("Morvane");
    EXPECT_EQ(app.process().finish(), 0);
    EXPECT_THAT(app.events("runtime:closed"), SizeIs(1));
  }

  // Optional, so that nothing starts when the test is skipped. Wine is declared after the display
  // and so destroyed before it.
  std::optional<Display> display_;
  std::optional<Wine> wine_;
};

// Asks anew on each call, so the value is that of the moment and suits a loop that waits for a
// change.
Json state_of(RemoteApp& app, std::string_view key) {
  return member(must(app.call("runtime:state")), key);
}

TEST_F(WindowsWindowUnderWine, ServesThePageAndCarriesCallsAndEvents) {
  const Image image(FsType::Fat32);
  const LoopDevice device(image);
  const TempFolder root;
  wine_->add_drive('e', root.path(), device.path());
  // Of a removable drive, Wine reads the boot sector for the file system's name.
  tool(on_display({"reg", "add", R"(HKLM\Software\Wine\Drives)", "/v", "e:", "/d", "floppy"}));
  wine_->restart();
  install_loader();
  RemoteApp app(program());

  const Json state = must(app.call("runtime:state"));
  // Only the listed keys are compared. The bounds are the default size of 1040 by 780 at 96 dots
  // per inch, where logical and physical pixels are the same.
  const Json::Object expected{
      {"entry", "loader"}, {"dataFolder", R"(C:\users\root\AppData\Local\com.talbrook.morvane)"},
      {"page", kPage},     {"bounds", Json::Array{0, 0, 1040, 780}},
      {"visible", true},   {"focused", true},
      {"icon", true},      {"statusBar", false},
      {"devTools", false}, {"contextMenus", false},
      {"zoom", false}};
  for (const auto& [key, value] : expected) EXPECT_EQ(member(state, key), value) << key;

  // The headers are compared from their start, so for the page the security policy has to follow
  // the content type directly.
  const std::pair<std::string, std::string> assets[] = {
      {"index.html", "text/html\r\nContent-Security-Policy: default-src"}, {"logo.png", "image/png"}};
  for (const auto& [name, headers] : assets) {
    const Json response = must(app.call("runtime:request", {{"address", kOrigin + "/" + name}}));
    EXPECT_EQ(member(response, "status"), Json("200 OK"));
    EXPECT_THAT(member<std::string>(response, "headers"), StartsWith("Content-Type: " + headers));
    // The body arrives in Base64, which carries the bytes of the image through JSON unchanged.
    EXPECT_EQ(member(response, "body"), Json(encode_base64(as_bytes(get_file(built_for_windows("ui/" + name))))));
  }

  EXPECT_EQ(member(must(app.call("app_info")), "platform"), Json("windows"));
  EXPECT_EQ(failure_of(app.call("\"ü😀\n")), "Command \"ü😀\n not found");
  // Both outcomes are listened to before the job starts, so that neither can be missed.
  must(app.call("plugin:event|listen", {{"event", "scan-finished"}}));
  must(app.call("plugin:event|listen", {{"event", "scan-failed"}}));
  EXPECT_EQ(member(must(app.run_job("scan", "scan_disk", {{"mount", "E:\\"}, {"full", true}})), "mount"), Json("E:\\"));
  expect_orderly_exit(app);
}

// The program must load, serve and answer nothing but its own page. Each address is tried in three
// ways: as a navigation, as a request and as the sender of a message.
TEST_F(WindowsWindowUnderWine, KeepsToThePageAndHearsNoOther) {
  install_loader();
  RemoteApp app(program());
  // The id 9000 is a mark: if it turns up in any message, one of the calls was answered.
  const std::string call = R"({"id":9000,"command":"app_info","arguments":{}})";
  // Two of the addresses begin with the program's own origin and go on with another host or port.
  // They would pass a check that compares only the beginning.
  for (const std::string& address : Words{"https://example.invalid/index.html", kOrigin + ".invalid/index.html",
                                          kOrigin + ":8080/index.html", "file:///C:/index.html"}) {
    EXPECT_EQ(must(app.call("runtime:navigate", {{"address", address}})), Json(false)) << address;
    EXPECT_EQ(member(must(app.call("runtime:request", {{"address", address}})), "status"), Json("404 Not Found"));
    must(app.call("runtime:post", {{"source", address}, {"message", call}}));
  }
  EXPECT_EQ(must(app.call("runtime:open-window")), Json(false));
  // Here the sender is right, but the message is a JSON object and not text, so it must be ignored
  // too.
  must(app.call("runtime:post", {{"source", kPage}, {"message", must(Json::parse(call))}}));
  // Calls are answered in order, so by now any of those would have been.
  must(app.call("get_stats"));
  EXPECT_THAT(Json(app.messages()).dump(), Not(HasSubstr("9000")));

  // The script that the runtime was given, on what WebView2 offers a page.
  const std::string page = R"(
    const webview = Object.assign(new EventTarget(), {
      postMessage(text) {
        const { id, command } = JSON.parse(text);
        const data = JSON.stringify({ id, value: command });
        setTimeout(() => webview.dispatchEvent(Object.assign(new Event("message"), { data })));
      },
    });
    const window = { chrome: { webview } };
    eval(process.argv[1]);
    window.morvaneBridge.invoke("echo").then(console.log);)";
  // Node passes the script as argv[1]. It runs against a small webview that answers each call with
  // its command's name, so echo comes back only if posting, matching by id and resolving the
  // promise all work.
  EXPECT_EQ(tool({"node", "-e", page, must(from_json<std::string>(state_of(app, "script")))}), "echo\n");
}

TEST_F(WindowsWindowUnderWine, FindsAnInstalledRuntimeOrFailsWithItsLine) {
  const auto expect_failure = [&](const Words& environment, const std::string& reason) {
    const platform::ProcessOutcome outcome = run(program(environment));
    EXPECT_EQ(outcome.exit_code, 101);
    EXPECT_THAT(outcome.error_output, HasSubstr("error while building Morvane: " + reason));
  };
  // Nothing is registered yet, and no loader lies beside the program.
  expect_failure({}, "the Microsoft Edge WebView2 runtime is not installed\n");

  install_stand_in("/Edge/1.0/EBWebView/x64/EmbeddedBrowserWebView.dll");
  // The second time, the machine's entry is left over from a runtime that is gone.
  for (const std::string root : {"HKLM", "HKCU"}) {
    // The first round overwrites this entry at once with the real folder. In the second round it
    // stays, so the program must pass over it and go on to the user's entry.
    wine_->register_webview_runtime("HKLM", R"(C:\Gone)");
    wine_->register_webview_runtime(root, R"(C:\Edge\1.0)");
    RemoteApp app(program());
    EXPECT_EQ(state_of(app, "entry"), Json("runtime")) << root;
    expect_orderly_exit(app);
  }
  // The runtime is found this time but refuses to create a view, and its own reason has to reach
  // the error line.
  expect_failure({"STAND_IN_DENIES_VIEW=1"}, "Access denied.");
}

TEST_F(WindowsWindowUnderWine, HasItsSizesInLogicalPixels) {
  scale_screen("144");
  install_loader();
  RemoteApp app(program());
  // 144 dots per inch are 1.5 times 96, so 1040 by 780 becomes 1560 by 1170.
  EXPECT_EQ(state_of(app, "bounds"), Json(Json::Array{0, 0, 1560, 1170}));
  EXPECT_EQ(state_of(app, "perMonitorDpi"), Json(true));

  const std::string window = std::to_string(display_->await_window("Morvane"));
  // Asks for less than the least size, which is 860 by 660 logical pixels and so 1290 by 990 here.
  // The move checks that the view is told of a new position as well.
  tool({"env", display_->variable(), "xdotool", "windowsize", window, "400", "300", "windowmove", window, "90", "90"});
  // Size and position change through window messages after xdotool has returned, so the state is
  // asked until both have arrived.
  wait_until("the view had followed the window to its least size", [&] {
    const Json state = must(app.call("runtime:state"));
    return member(state, "bounds") == Json(Json::Array{0, 0, 1290, 990}) && state.find("moved");
  });
}

TEST_F(WindowsWindowUnderWine, IsNoLargerThanTheScreen) {
  scale_screen("288");
  install_loader();
  RemoteApp app(program());
  const auto bounds = must(from_json<std::vector<std::uint32_t>>(state_of(app, "bounds")));
  // At three times the size the window would need 3120 by 2340 pixels. The ranges show that it was
  // cut to fit the screen but still uses most of it, and leave room for the frame.
  EXPECT_THAT(bounds, ElementsAre(0, 0, AllOf(Gt(2000), Le(2200)), AllOf(Gt(1500), Le(1700))));
}

TEST_F(WindowsWindowUnderWine, LoggingOffStopsACleaningAndLeavesNoFillFile) {
  // With 64 GiB to fill, the cleaning is most unlikely to be over before the session ends.
  const Image image(64 * kGiB, {"mkfs.exfat"});
  const LoopMount stick(image);
  wine_->add_drive('e', stick.path(), stick.device());
  install_loader();
  RemoteApp app(program());
  must(app.call("start_cleaning", {{"mount", "E:\\"}, {"method", "fast"}}));
  // Logging off before the first fill file exists would leave nothing to remove, and the check at
  // the end would pass for no reason.
  wait_until("the fill began", [&] { return platform::path_exists(stick / ".Morvaning.x000"); });

  // Not awaited, because the program ends instead of answering.
  app.begin_call("runtime:log-off", {});
  EXPECT_EQ(app.process().finish(), 0);
  EXPECT_THAT(names_in(stick.path()), testing::IsEmpty());
}

TEST_F(WindowsWindowUnderWine, PicksAFolderWhileOtherCallsGoOn) {
  constexpr const char* kPicker = "Save recovered files in";
  tool({"mkdir", wine_->drive_c() + "/users/root/Desktop/Saved photos"});
  install_loader();
  RemoteApp app(program());
  std::uint64_t call = app.begin_call("choose_folder", {});
  display_->await_window(kPicker);
  // This call is answered while the picker is open, which shows that the picker does not hold up
  // the others.
  must(app.call("app_info"));
  // Only a name is typed, so the full path in the answer shows that the picker started on the
  // desktop.
  display_->use_keyboard(kPicker, {"type", "Saved photos"});
  display_->use_keyboard(kPicker, {"key", "Return"});
  EXPECT_EQ(must(app.await_answer(call)), Json(R"(C:\users\root\Desktop\Saved photos)"));

  call = app.begin_call("choose_folder", {});
  display_->close_window(kPicker);
  // Closing the picker gives null, as a choice not made is no failure.
  EXPECT_EQ(must(app.await_answer(call)), Json());
  expect_orderly_exit(app);
}

TEST(WindowsResources, AreTheIconsTheVersionAndTheManifest) {
  const std::string program = built_for_windows("morvane.exe");
  const TempFolder folder;
  tool({"wrestool", "--extract", "--type=group_icon", "--name=32512", "--output", folder / "icon.ico", program});
  // One expression for all sizes, so they must be listed in this order, from 16 to 256, each with
  // 32 bits per pixel.
  std::string images;
  for (const int size : {16, 24, 32, 48, 64, 256})
    images += fmt::format(".*--width={0} --height={0} --bit-depth=32", size);
  EXPECT_THAT(tool({"icotool", "--list", folder / "icon.ico"}), ContainsRegex(images));

  const std::string script = tool({"x86_64-w64-mingw32-windres", "--input-format=coff", program});
  const std::string version(kBuildSettings.version);
  // Resources write a version as four numbers, so 1.2.3 becomes 1, 2, 3, 0.
  const std::string numbers = fmt::format("{}, 0", fmt::join(split(version, '.'), ", "));
  // windres turns the resources back into script lines, where names and values stand in quotes.
  for (const std::string& line :
       Words{"FILEVERSION " + numbers, "PRODUCTVERSION " + numbers, R"("FileVersion", ")" + version,
             R"("ProductVersion", ")" + version, R"("ProductName", "Morvane")", R"("FileDescription", "Morvane")",
             R"("CompanyName", "talbrook")"}) {
    EXPECT_TRUE(script.contains(line)) << line;
  }
  // The manifest decides how Windows treats the program: version 6 of the common controls gives
  // current looks, and asInvoker starts it without a prompt for administrator rights.
  EXPECT_THAT(tool({"wrestool", "--extract", "--raw", "--type=24", "--name=1", program}),
              AllOf(HasSubstr(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
                    // Windows reads each entry only in its own namespace. Windows 10 and 11 share the identifier.
                    HasSubstr(R"(<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">)"),
                    HasSubstr(R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"),
                    HasSubstr(R"(<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">)"),
                    HasSubstr(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)")));
}

}  // namespace
}  // namespace morvane::test
