/*
 * Takes an update through the window from the button to the restarted program, with a local server
 * that offers a signed release. The server's download handler and the test wait for each other, so
 * the half-way progress is seen reliably and not by luck.
 */
#include <gmock/gmock.h>

#include "app/settings.h"
#include "rig/update_server.h"
#include "rig/window.h"

namespace morvane::test {
namespace {

using WindowUpdate = SandboxTest;

TEST_F(WindowUpdate, AClickDownloadsWithProgressAndTheNewProgramOpensItsWindow) {
  const TempFolder folder;
  tool({"install", built("tests/old_morvane"), folder / "morvane"});
  std::atomic<bool> progress_seen = false;
  Release release = sign(get_file(built("morvane")), linux_update_key());
  release.version = kBuildSettings.version;
  // The head announces the full size, so half of the bytes must show as 50%. The rest is held back
  // until the test has read that text.
  release.download = [&](auto&, const Connection& client) {
    const std::size_t half = release.package.size() / 2;
    client.send_head(200, release.package.size());
    client.send(release.package.substr(0, half));
    wait_until("the progress was seen", [&] { return progress_seen.load(); });
    client.send(release.package.substr(half));
  };
  UpdateServer server;
  server.offer(release);

  const Display display;
  Window window(display, {.executable = folder / "morvane", .environment = {server.variable()}});
  EXPECT_EQ(window.text_of("#updateBtn"), "Install update " + release.version);
  window.click("#updateBtn");
  window.await_text("#updateBtn", "Downloading update… 50%");
  progress_seen = true;

  EXPECT_EQ(window.exit_code(), 0) << window.error_output();
  // A plain comparison, because EXPECT_EQ would print both programs on a mismatch.
  EXPECT_TRUE(get_file(folder / "morvane") == release.package);
  display.await_window(Window::kTitle);
  window.close();
  // The new program is no child of the test, so its end is seen by its window.
  wait_until("the new program ended", [&] { return !display.shows(Window::kTitle); });
}

}  // namespace
}  // namespace morvane::test
