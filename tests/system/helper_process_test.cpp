/*
 * Runs the scanning helper as a process of its own, directly, through pkexec and under Wine, and
 * judges it by the files in its work folder. Since it may run as root in a folder that someone
 * else prepared, several checks are about where it must not write. The others follow a cancel in
 * the middle of a run and a complete scan asked for by a plain user.
 */
#include <gmock/gmock.h>

#include "app/jobs/scan_job.h"
#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using HelperProcess = SandboxTest;

// The inner must is for a file that can't be read as a record, the outer one for a record without
// a result.
ScanResult result_in(const std::string& work_folder) {
  return must(must(read_record<HelperOutput<ScanResult>>(get_file(work_folder + "/result.json"))).result);
}

TEST_F(HelperProcess, WritesThroughNoLinkAtItsFilesOrItsFolder) {
  const Image image(FsType::Fat12);
  const TempFolder temp;
  const Wine wine;
  put_file(temp / "precious/file", "precious");
  tool({"mkdir", temp / "soft", temp / "hard", temp / "sound"});
  // A trailing slash makes the system follow this link, so "linked/" is tried as well as "linked".
  tool({"ln", "-s", temp / "precious", temp / "linked"});
  tool({"ln", "-s", temp / "precious/file", temp / "soft/result.json"});
  // The target doesn't exist, so writing through this link would create "new" among the precious
  // files.
  tool({"ln", "-s", temp / "precious/new", temp / "soft/progress.json"});
  tool({"ln", temp / "precious/file", temp / "hard/result.json"});
  // Opening a pipe for reading normally waits for a writer, so a helper that simply opened its
  // cancel file would hang here.
  tool({"mkfifo", temp / "soft/cancel"});

  for (const char* work : {"soft", "hard", "linked", "linked/", "sound"}) {
    tool({built("morvane"), "--scan-device", image.path(), "0", temp / work});
  }
  // The sound folder is the control: without it, a helper that never wrote anything would pass
  // too.
  EXPECT_TRUE(result_in(temp / "sound").full_scan);
  // Removed so that the second check can't be met by the result of the Linux run.
  tool({"rm", temp / "sound/result.json"});
  // Wine shows a link to a folder as Windows would, but not one to a file.
  for (const char* work : {"hard", "linked", "sound"}) {
    tool(wine.command({built_for_windows("morvane.exe"), "--scan-device", Wine::windows_path(image.path()), "0",
                       Wine::windows_path(temp / work)}));
  }
  EXPECT_TRUE(result_in(temp / "sound").full_scan);
  EXPECT_THAT(names_in(temp / "precious"), testing::ElementsAre("file"));
  EXPECT_EQ(get_file(temp / "precious/file"), "precious");
}

TEST_F(HelperProcess, HearsACancelInMidRun) {
  // Sparse: reading it takes minutes and no room.
  const Image image(1024 * kGiB, {"mkfs.exfat"});
  const TempFolder work;
  Child helper({built("morvane"), "--scan-device", image.path(), "1", work.path()});
  wait_until("it had read something", [&] {
    // The file may not exist yet or may not be readable as a record. Both count as not started,
    // and the wait goes on.
    const auto progress = read_record<ScanProgress>(platform::read_file(work / "progress.json").value_or(""));
    return progress && progress->scanned_bytes > 0;
  });
  put_file(work / "cancel", "1");

  // A cancelled run still ends with exit code 0 and writes its result.
  EXPECT_EQ(helper.finish(), 0);
  EXPECT_TRUE(result_in(work.path()).cancelled);
}

TEST_F(HelperProcess, GivesAPlainUserWhatOnlyRootCanRead) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  put_file(stick / "photo.jpg", "\xFF\xD8\xFF");
  // Deleting the file leaves its first bytes on the volume, and the scan finds the photo by them.
  tool({"rm", stick / "photo.jpg"});
  const PlainUser user;
  // Makes sure that the plain user can't read the device, as the scan would otherwise prove
  // nothing about the helper.
  ASSERT_NE(run(user.command({"head", "--bytes=1", stick.device()})).exit_code, 0);

  RemoteApp app(user.headless());
  const Json::Object arguments{{"mount", stick.path()}, {"full", false}};
  const auto result = member<ScanResult>(must(app.run_job("scan", "scan_disk", arguments)), "result");
  EXPECT_THAT(result.file_starts, testing::ElementsAre(testing::Pair("Photo (JPEG)", 1)));

  user.refuse_prompts(true);
  EXPECT_EQ(failure_of(app.run_job("scan", "scan_disk", arguments)),
            "The scan needs administrator rights, which were not given.");
  EXPECT_EQ(app.process().finish(), 0);
}

TEST_F(HelperProcess, CreatesFilesOnlyWithTheRightsOfTheUserWhoAsked) {
  const Image image(FsType::Fat12);
  const TempFolder roots_folder;
  const PlainUser user;
  const std::string program = user.install(built("morvane"));
  // The helper is started through pkexec both times, but only the first folder belongs to the
  // user. The file there must be the user's own, and root's folder must stay empty.
  for (const std::string& work : {user.home(), roots_folder.path()}) {
    tool(user.command({"pkexec", program, "--scan-device", image.path(), "0", work}));
  }
  EXPECT_EQ(tool({"stat", "--format=%U", user.home() + "/result.json"}), "nobody\n");
  EXPECT_THAT(names_in(roots_folder.path()), testing::IsEmpty());
}

}  // namespace
}  // namespace morvane::test
