/*
 * Runs the built program in a real window and drives it from outside: by clicks and scripts in the
 * page, by window titles on the display, and by signals, files and exit codes. A test first sets
 * up what the program needs, such as a disk image, its mount, a user and a display, and then
 * starts the window. As locals are destroyed in reverse order, the window goes before the display,
 * user and mount that it uses. Tests that close the window then read its exit code, and some check
 * what is left in the data folder, so that unfinished cleanup shows up as an extra name.
 */
#include "rig/window.h"

#include <gmock/gmock.h>

#include <csignal>

#include "app/settings.h"
#include "base/scope_exit.h"
#include "core/scan/scan.h"
#include "rig/volumes.h"

namespace morvane::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using LinuxWindow = SandboxTest;

// The page that location.href must still name after each attempt to leave it.
constexpr const char* kPage = "morvane://localhost/index.html";

// Follows one full scan from the first window to the exit. The size hints come from the display,
// the results from the page and the event, and the leftovers from the user's data folder.
TEST_F(LinuxWindow, ShowsThePageAndScansAStickForAPlainUser) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const PlainUser user;
  const Display display;
  Window window(display, {.user = &user});
  EXPECT_THAT(display.describe("Morvane"),
              AllOf(HasSubstr("-geometry 1040x780"), HasSubstr("minimum size: 860 by 660")));
  window.await_text("footer", fmt::format("Morvane {}", kBuildSettings.version));
  // An image that failed to load has a natural width of 0, so 128 shows that it was served and
  // decoded. A style sheet with at least one rule shows the same for the styles.
  EXPECT_EQ(window.evaluate("return [document.images[0].naturalWidth, document.styleSheets[0].cssRules.length > 0]"),
            Json(Json::Array{128, true}));

  // Both events are listened to before the click, because an event sent before the listener exists
  // would be missed. The failure is included so that a failed scan ends the wait as well.
  window.listen({"scan-finished", "scan-failed"});
  window.select("#diskSelect", stick.path());
  window.click("#fullScanBtn");
  const Json finished = must(window.await_job("scan"));
  EXPECT_EQ(member(finished, "mount"), Json(stick.path()));
  // The lower bound rules out a scan that reports success without having read the free space.
  EXPECT_GT(member<ScanResult>(finished, "result").scanned_bytes, 30 * kMiB);
  window.await_text("#scanResult", "The free space is clean");

  window.close();
  EXPECT_EQ(window.exit_code(), 0);
  // The exact list also shows that the scan left no work folder behind.
  EXPECT_THAT(names_in(user.data_folder()), ElementsAre("statistics.json"));
}

// The page can only match an event to a job that it knows was accepted, so the answer to scan_disk
// must arrive before scan-failed. Without pkexec in PATH the job fails at once, which makes the
// gap between the two as short as it gets.
TEST_F(LinuxWindow, AnswersBeforeTheEventsOfAJobThatFailsAtOnce) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const PlainUser user;
  const Display display;
  Window window(display, {.user = &user, .environment = {"PATH=/no/pkexec/here"}});
  // Each round makes a new promise before the call, so that an early event is caught too. The
  // listener notes whether the answer had come, then resolves the promise. A refused call leaves
  // answered false, and the loop tries again. The set keeps distinct outcomes: after 50 rounds it
  // holds one entry if the order was the same each time, and two if it ever changed.
  const Json order = window.evaluate(R"(
    const order = new Set();
    let answered, ended;
    await morvaneBridge.listen("scan-failed", () => ended(order.add(answered ? "answer first" : "event first")));
    for (let round = 0; round < 50; ++round) {
      answered = false;
      const end = new Promise((resolve) => (ended = resolve));
      // The last job may not have left its slot yet.
      while (!answered) {
        await morvaneBridge.invoke("scan_disk", { mount: arguments[0], full: true }).then(() => (answered = true), () => {});
      }
      await end;
    }
    return [...order];)",
                                     {stick.path()});
  EXPECT_EQ(order, Json(Json::Array{"answer first"}));
}

TEST_F(LinuxWindow, CarriesTextsAsDataAndDropsWhatIsNoCall) {
  const Display display;
  Window window(display);
  // The text tries to end each kind of JavaScript string, a template and a script element, and
  // adds line separators, a direction mark and an emoji. The NUL is appended separately because
  // building a std::string from a literal stops at the first NUL.
  const std::string hostile = std::string("\"'`);window.hacked=1;//${hacked=1}</script>\\\n\u2028\u202e😀") + '\0';
  EXPECT_EQ(failure_of(window.call(hostile)), "Command " + hostile + " not found");
  // A dialog command gets a different sentence from an unknown one: it is refused, not missing.
  EXPECT_EQ(failure_of(window.call("plugin:dialog|open")), "Command plugin:dialog|open not allowed");

  // Posts messages straight to the native handler, past morvaneBridge: an object instead of text,
  // other values, broken JSON, and a valid call followed by more characters. An answer to one of
  // them would start with the id 1 and raise strayAnswers, as true adds 1. The calls awaited
  // afterwards leave time for such an answer. A lone surrogate is no valid text and comes back as
  // U+FFFD.
  const Json outcomes = window.evaluate(R"(
    const failure = (...call) => morvaneBridge.invoke(...call).catch((sentence) => sentence);
    await failure("list_disks");
    let strayAnswers = 0;
    addEventListener("bridge-message", ({ data }) => (strayAnswers += data.startsWith('{"id":1,')));
    const call = { id: 1, command: "app_info", arguments: {} };
    for (const message of [call, null, 7, "", "{", JSON.stringify(call) + "x", JSON.stringify(call) + "\0x"]) {
      webkit.messageHandlers.bridge.postMessage(message);
    }
    const large = "x".repeat(4e6);
    return [
      (await failure(large)) === `Command ${large} not found`,
      await failure("half \ud83d"),
      await failure("open_folder"),
      await failure("open_folder", new Uint8Array(3)),
      strayAnswers,
      "hacked" in window,
    ];)");
  // Both refusals share this beginning. The first call has no arguments at all, the second sends
  // bytes where an object with keys is expected.
  const std::string refusal = "invalid args `path` for command `open_folder`: command open_folder ";
  EXPECT_EQ(outcomes, Json(Json::Array{true, "Command half \uFFFD not found", refusal + "missing required key path",
                                       refusal + "expected a value for key path but the IPC call used a bytes payload",
                                       0, false}));
}

TEST_F(LinuxWindow, NeverLeavesThePageAndRunsNoOtherScript) {
  const TempFolder folder;
  put_file(folder / "other.html", "<title>Other</title>");
  const Display display;
  Window window(display);
  // A mark on the window object is lost when a document is loaded anew, so it tells a page that
  // stayed from one that was reloaded at the same address.
  window.evaluate("window.firstDocument = true");

  // The last address belongs to the program's own origin, yet it is not the page and must be
  // refused as well.
  for (const std::string& address :
       Words{"http://127.0.0.1:4444/status", "file://" + folder / "other.html", "about:blank",
             "morvane://elsewhere/index.html", "morvane://localhost/logo.png"}) {
    window.evaluate("location.href = arguments[0]", {address});
    // One click tries two ways out: the link asks for a new window, and the click bubbles up to
    // the heading, whose handler calls open. A refused open returns null, which the check below
    // expects.
    window.evaluate(R"(
      document.querySelector("h1").innerHTML = `<a href="${arguments[0]}" target="_blank">link</a>`;
      document.querySelector("h1").onclick = () => (window.opened ||= open(arguments[0]));)",
                    {address});
    window.click("h1 a");
    EXPECT_EQ(window.evaluate("return [location.href, window.firstDocument, window.opened]"),
              Json(Json::Array{kPage, true, nullptr}))
        << address;
  }
  // One handle means that no attempt left a second window behind the first.
  EXPECT_EQ(must(from_json<Words>(must(window.driver().get("/window/handles")))).size(), 1u);

  // Each blocked load reports the directive that stopped it, cut at the first hyphen:
  // script-src-attr becomes script. The inline onerror handler gives script, the fetch connect and
  // the frame frame.
  window.evaluate(R"(
    window.refused = new Set();
    addEventListener("securitypolicyviolation", (event) => refused.add(event.effectiveDirective.split("-")[0]));
    document.body.insertAdjacentHTML("beforeend", `<img src="missing.png" onerror="window.hacked = 1">
                                                   <iframe src="data:text/html,other"></iframe>`);
    fetch("http://127.0.0.1:4444/status").catch(() => {});)");
  window.await_condition("['script', 'connect', 'frame'].every((kind) => refused.has(kind))");
  EXPECT_EQ(window.evaluate("return window.hacked"), Json());
}

TEST_F(LinuxWindow, PicksAFolderWhileOtherCallsGoOn) {
  const PlainUser user;
  const std::string desktop = user.home() + "/Desktop";
  const std::string photos = user.home() + "/Saved photos";
  tool(user.command({"mkdir", desktop, photos}));
  const Display display;
  Window window(display, {.user = &user});

  std::uint64_t call = window.begin_call("choose_folder", {});
  display.await_window("Save recovered files in");
  // This answer arrives while the picker is still open, so the picker does not block other calls.
  EXPECT_EQ(member(must(window.call("app_info")), "platform"), Json("linux"));
  window.confirm_picker();
  EXPECT_EQ(must(window.await_answer(call)), Json(desktop));

  call = window.begin_call("choose_folder", {});
  window.cancel_picker();
  // A cancelled picker is answered with null and not with a failure.
  EXPECT_EQ(must(window.await_answer(call)), Json());

  // With the desktop folder gone, the picker has to open somewhere else and still work.
  tool({"rmdir", desktop});
  call = window.begin_call("choose_folder", {});
  window.pick_folder(photos);
  EXPECT_EQ(must(window.await_answer(call)), Json(photos));
}

TEST_F(LinuxWindow, ClosingCancelsTheJobAndWaitsForIt) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const PlainUser user;
  // A helper that reports progress without end, whatever it is asked, until the test lets it go.
  const TempFolder folder;
  // The empty loop leaves the last argument in work_folder. The script writes a progress of 50
  // percent there, then sleeps until the file go exists in the user's home.
  put_file(folder / "pkexec", R"(#!/bin/sh
    for work_folder; do :; done
    echo '{"scannedBytes":1,"totalBytes":2,"percent":50.0}' >"$work_folder/progress.json"
    until [ -e "$HOME/go" ]; do sleep 0.05; done)");
  tool({"chmod", "+x", folder / "pkexec"});
  const Display display;
  // The folder comes first in PATH, so this pkexec is found before one in /usr/bin.
  Window window(display, {.user = &user, .environment = {"PATH=" + folder.path() + ":/usr/bin"}});
  window.select("#diskSelect", stick.path());
  window.click("#fullScanBtn");
  window.await_text("#scanBox", "50");

  window.close();
  wait_until("the helper was asked to stop",
             [&] { return platform::path_exists(user.data_folder() + "/scan/cancel"); });
  // The window disappears at once, but the process must stay until the helper has ended. The
  // helper ignores the cancel file, so nothing but the go file below can end this state.
  EXPECT_FALSE(display.shows("Morvane"));
  EXPECT_FALSE(window.has_ended());
  put_file(user.home() + "/go", "");
  EXPECT_EQ(window.exit_code(), 0);
  EXPECT_THAT(names_in(user.data_folder()), ElementsAre("statistics.json"));
}

TEST_F(LinuxWindow, ACommandThatHangsHoldsUpNeitherTheWindowNorTheExit) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const Display display;
  Window window(display);
  // The first view must be complete before the driver is stopped, or the page itself might hang on
  // it.
  window.await_element("#diskView");
  stick.signal_driver(SIGSTOP);
  // Declared after the mount, so it runs before the mount is taken down, also when a check throws.
  // A stopped driver could not answer the unmount.
  const ScopeExit resume([&] { stick.signal_driver(SIGCONT); });

  // The promise is not returned, so evaluate comes back while the command hangs.
  window.evaluate("morvaneBridge.invoke('list_disks').finally(() => (window.answered = true))");
  window.click("input[value=safer]");
  window.await_element("input[value=safer]:checked");
  EXPECT_EQ(window.evaluate("return window.answered"), Json());
  window.close();
  EXPECT_EQ(window.exit_code(), 0);
}

TEST_F(LinuxWindow, AllowsNoAutomationUnlessTheDriverStartedIt) {
  const Display display;
  // The driver gives both the address and the switch. An address alone can be left in the environment by accident.
  // (The switch alone opens nothing, as WebKit listens only at an address.)
  Child program({"env", display.variable(), "WEBKIT_INSPECTOR_SERVER=127.0.0.1:2999", built("morvane")});
  display.await_window("Morvane");
  // No output means that no TCP socket listens at all, on this port or another.
  EXPECT_THAT(tool({"ss", "--listening", "--tcp", "--no-header"}), IsEmpty());
  display.close_window("Morvane");
  EXPECT_EQ(program.finish(), 0);
}

TEST_F(LinuxWindow, AFailedStartEndsWithItsLine) {
  const PlainUser user;
  const Display display;
  const std::string program = user.install(built("morvane"));
  const std::string setup = "Failed to setup app: error encountered during setup hook: ";
  // Each case pairs the words put before the program with the line expected from it. The empty one
  // passes no display, the second a home that is no absolute path, the third a data folder that a
  // plain user may not write to.
  const std::pair<Words, std::string> cases[] = {
      {{}, "error while building Morvane: the display could not be opened"},
      {{"env", display.variable(), "HOME=nowhere"}, setup + "unknown path"},
      {{"env", display.variable(), "XDG_DATA_HOME=/usr"}, setup + "Permission denied (os error 13)"},
  };
  for (const auto& [circumstances, line] : cases) {
    const platform::ProcessOutcome outcome = run(user.command(circumstances + Words{program}));
    EXPECT_EQ(outcome.exit_code, 101) << line;
    EXPECT_THAT(outcome.error_output, HasSubstr(line + "\n"));
  }
}

}  // namespace
}  // namespace morvane::test
