/*
 * Runs scans that this process may not do itself and follows them through the elevated helper. A
 * fake pkexec on PATH starts the real program on a small image, or fails in a chosen way. The two
 * sides share a work folder: progress.json and result.json come back through it, and a cancel file
 * goes in. The tests check the events and the final result or sentence that the app makes of these
 * files, the exit code and the error output.
 */
#include "app/helper/elevated_run.h"

#include <gmock/gmock.h>

#include "app/jobs/scan_job.h"
#include "platform/environment.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

/// A scan whose device is refused to this process, so that it runs in the real program, behind a pkexec that is a
/// script of the test's. The script has the helper's command line in "$@" and the work folder in $work.
class ElevatedRun : public testing::Test {
 protected:
  // The members are initialised first, so search_path holds the old PATH, and the image is built
  // with it, before the body replaces it. Operations other than opening the device go through at
  // full length.
  ElevatedRun() {
    system.disks = {{.file_system = "vfat", .mount_point = "stick", .total_bytes = 1}};
    system.intercept = [](const Operation& next) -> Result<std::size_t> {
      if (next.kind != Operation::Kind::OpenDevice) return next.length;
      return std::unexpected(Error{"Denied", ErrorKind::PermissionDenied});
    };
    // With the test's folder as the whole PATH, a pkexec of the system can't be found. That is why
    // chmod is called by its full path below.
    setenv("PATH", folder.path().c_str(), 1);
  }

  ~ElevatedRun() override { setenv("PATH", search_path.c_str(), 1); }

  // The app calls pkexec with the program, "--scan-device", the device, the full flag and the work
  // folder. The script swaps the first for the built program and the third for the image, and
  // keeps the others. It also restores PATH, so that its commands are found.
  void prompt_with(std::string_view script) {
    put_file(folder / "pkexec",
             fmt::format("#!/bin/sh\nPATH='{}'\nwork=$5\nset -- '{}' \"$2\" '{}' \"$4\" \"$5\"\n{}\n", search_path,
                         built("morvane"), image.path(), script));
    tool({"/bin/chmod", "+x", folder / "pkexec"});
  }

  Result<Json> scan() { return app.run_job("scan", "scan_disk", arguments); }

  const std::string search_path = platform::environment_variable("PATH").value();
  const Json::Object arguments{{"mount", "stick"}, {"full", true}};
  const Image image{FsType::Fat12};
  const TempFolder folder;
  TestSystem system;
  LocalApp app{system};
};

TEST_F(ElevatedRun, BringsTheHelpersResultAndProgressAndClearsItsFolder) {
  // If this file outlived the start of the new scan, the helper would take it for a cancel.
  put_file(app.state().data_folder + "/scan/cancel", "left by an earlier run");
  prompt_with(R"(exec "$@")");

  const auto finished = must(from_json<ScanFinished>(must(scan())));
  EXPECT_EQ(finished.mount, "stick");
  EXPECT_FALSE(finished.result.cancelled);
  // The fake disk claims a single byte, so a count this high comes from the helper's reading of
  // the image.
  EXPECT_GT(finished.result.scanned_bytes, kMiB);
  EXPECT_EQ(member<double>(app.events("scan-progress").back(), "percent"), 100);
  EXPECT_THAT(names_in(app.state().data_folder), testing::ElementsAre("statistics.json"));
}

TEST_F(ElevatedRun, EndsInOneSentenceWhenThereIsNoResult) {
  // No pkexec has been written yet, so starting it fails.
  EXPECT_EQ(failure_of(scan()), "Could not ask for administrator rights: No such file or directory (os error 2)");

  constexpr const char* kRefused = "The scan needs administrator rights, which were not given.";
  // The refusal is known by exit code 126 or by "(-128)" in the error output. Other error output
  // is quoted, trimmed and with bytes that aren't UTF-8 replaced. A result without content, or one
  // cut short by nine bytes, adds no detail. The last case shows that an error in the result file
  // wins over the exit code.
  const std::pair<const char*, const char*> cases[] = {
      {R"(exec "$1" "$2" /no/such/device "$4" "$5")", "Error while scanning: No such file or directory (os error 2)"},
      {"exit 126", kRefused},
      {"echo 'User canceled. (-128)' >&2; exit 1", kRefused},
      {R"(printf ' no \377 agent\n' >&2; exit 127)", "The scan could not be started. no � agent"},
      {R"(exec "$1" "$2")", "The scan could not be started. usage: --scan-device <device> <full 0|1> <work dir>"},
      {R"(echo '{"result":null,"error":null}' >"$work/result.json")", "The scan could not be started. "},
      {R"("$@"; truncate --size -9 "$work/result.json")", "The scan could not be started. "},
      {R"(echo '{"error":"Told."}' >"$work/result.json"; exit 126)", "Told."},
  };
  for (const auto& [script, sentence] : cases) {
    prompt_with(script);
    EXPECT_EQ(failure_of(scan()), sentence) << script;
  }
  // The extra one is the scan before the loop, which had no pkexec.
  EXPECT_EQ(app.events("scan-failed").size(), std::size(cases) + 1);
  EXPECT_THAT(app.events("scan-finished"), testing::IsEmpty());
}

TEST_F(ElevatedRun, SkipsATornProgressFileAndPassesACancelOn) {
  // The pause leaves time for the torn file to be read before a whole one replaces it. The script
  // then waits for the cancel file, so the helper starts with the cancel already there and reads
  // nothing.
  prompt_with(R"(
    printf '{"scannedBytes":1,"totalBy' >"$work/progress.json"
    sleep 0.7
    printf '[5, 10, 50]' >"$work/progress.json"
    until [ -s "$work/cancel" ]; do sleep 0.05; done
    exec "$@")");
  // Started without waiting for its end, since the script goes on only after the cancel sent
  // below.
  must(app.call("scan_disk", arguments));
  wait_until("progress came", [&] { return !app.events("scan-progress").empty(); });
  EXPECT_EQ(app.events("scan-progress").front().dump(), R"({"scannedBytes":5,"totalBytes":10,"percent":50.0})");
  must(app.call("cancel_scan"));

  const auto result = member<ScanResult>(must(app.await_job("scan")), "result");
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.scanned_bytes, 0);
}

}  // namespace
}  // namespace morvane::test
