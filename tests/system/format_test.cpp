/*
 * Formats real volumes through the app's "format_disk" command and inspects the device, the mount
 * and the answer afterwards. On Linux the app runs as a plain user and the work is done behind a
 * prompt, which a test can refuse or hold open. Successful runs must give back a volume the user
 * can write to at the same path. Refused ones must leave the old volume and its content as they
 * were. Under Wine no disk is formatted: the test plays the part of PowerShell, compares the
 * script it gets and supplies the outcome.
 */
#include <gmock/gmock.h>
#include <linux/loop.h>
#include <sys/ioctl.h>

#include "base/scope_exit.h"
#include "core/volume/disk_list.h"
#include "platform/linux/posix.h"
#include "platform/windows_rules.h"
#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

using Format = SandboxTest;

Json::Object request(const std::string& mount, std::string_view fs, std::string_view name) {
  return {{"mount", mount}, {"fs", fs}, {"name", name}};
}

TEST_F(Format, GivesTheUserANewVolumeAtTheSamePlace) {
  // Btrfs keeps its signature where mkntfs writes nothing.
  const Image image(128 * kMiB, {"mkfs.btrfs", "--quiet", "--label", "OLD"});
  const LoopMount disk(image, "btrfs");
  const PlainUser user;
  RemoteApp app(user.headless());

  // The first label starts with a dash and holds shell syntax, so it would be taken for an option
  // or run as a command if it were passed on carelessly. Each round formats what the one before
  // left. In the last one the file system stays exfat, so the new label and the missing file show
  // that it was made anew.
  const std::pair<std::string, std::string> cases[] = {
      {"ntfs", "-$(id) `id` & Фото"}, {"exfat", "-Füße 😀"}, {"exfat", "Third"}};
  for (const auto& [fs, label] : cases) {
    SCOPED_TRACE(label);
    put_file(disk / "old", "content");
    EXPECT_EQ(must(app.call("format_disk", request(disk.path(), fs, label))),
              Json(Json::Object{{"name", label}, {"mountPoint", disk.path()}}));
    EXPECT_EQ(probe(disk.device(), "TYPE"), fs);
    EXPECT_EQ(probe(disk.device(), "LABEL"), label);
    EXPECT_THAT(names_in(disk.path()), testing::IsEmpty());
    // The path is passed as $0, outside the script text. The plain user must be able to create the
    // file and must own it: 65534 is the user id it runs under.
    EXPECT_EQ(tool(user.command({"sh", "-c", R"(echo >"$0" && stat --format %u "$0")", disk / "new"})), "65534\n");
    EXPECT_THAT(tool({"findmnt", "--output", "OPTIONS", disk.path()}), HasSubstr("nosuid,nodev"));

    const auto disks = must(from_json<std::vector<VolumeEntry>>(must(app.call("list_disks"))));
    const auto listed = std::ranges::find(disks, disk.path(), &VolumeEntry::mount_point);
    ASSERT_NE(listed, disks.end());
    EXPECT_EQ(std::tie(listed->file_system, listed->name), std::tie(fs, label));
  }
}

TEST_F(Format, MakesFat32AndAnswersAMountPointOnlyWhereTheKernelCanMountIt) {
  const Image image(40 * kMiB, {"mkfs.exfat"});
  const LoopMount disk(image);
  const PlainUser user;
  RemoteApp app(user.headless());

  // FAT32 labels are upper case and hold 11 characters. "straße" becomes "STRASSE", which makes
  // "-A & STRASSE" 12 long, so the last letter is cut.
  const Json answer = must(app.call("format_disk", request(disk.path(), "fat32", "-a & straße")));
  EXPECT_EQ(probe(disk.device(), "VERSION"), "FAT32");
  EXPECT_EQ(probe(disk.device(), "LABEL"), "-A & STRASS");
  // Read after the call, because a driver that the mount itself loads is listed only from then on.
  // Without a driver the format still succeeds, but the mount point in the answer is null.
  const bool has_driver = tool({"cat", "/proc/filesystems"}).contains("vfat");
  EXPECT_EQ(member(answer, "mountPoint"), has_driver ? Json(disk.path()) : Json());
  EXPECT_EQ(image.complaints(), "");
}

TEST_F(Format, ARefusalReachesTheUserAndLeavesTheVolumeAsItWas) {
  const Image image(1 * kMiB, {"mkfs.ext4", "-q"});
  const LoopMount disk(image, "ext4", "ro,noexec");
  const Image stick_image(40 * kMiB, {"mkfs.exfat"});
  const LoopMount stick(stick_image, "exfat-fuse", "uid=65534,umask=027,nodev");
  put_file(stick / "photo", "content");
  const TempFolder elsewhere;
  // The stick is now mounted in two places. The guard below is declared after both the stick and
  // the folder, so it removes the second mount before either is destroyed.
  tool({"mount", "-o", "bind,ro", stick.path(), elsewhere.path()});
  const ScopeExit unbind([&] { run({"umount", elsewhere.path()}); });
  const PlainUser user;
  RemoteApp app(user.headless());
  // Compares the look of the volume before and after a failing call, and returns the sentence for
  // the caller to check.
  const auto refusal = [&](const LoopMount& volume, std::string_view fs, std::string_view name) {
    const std::string before = volume.look();
    std::string sentence = failure_of(app.call("format_disk", request(volume.path(), fs, name)));
    EXPECT_EQ(volume.look(), before) << sentence;
    return sentence;
  };
  const auto failed_with = [](const char* reason) {
    return testing::AllOf(StartsWith("The disk could not be formatted. "), HasSubstr(reason));
  };

  // Mounted read-only, so that any change is the formatter's.
  const std::string bytes = get_file(image.path());
  // The label has 13 characters where exFAT allows 11. The next three have a label that fits, so
  // that they get as far as the size of the 1 MiB image.
  EXPECT_THAT(refusal(disk, "exfat", "Thirteen long"), failed_with("input string is too long"));
  EXPECT_THAT(refusal(disk, "exfat", "Too small"), failed_with("alignment"));
  EXPECT_THAT(refusal(disk, "fat32", "Too small"), failed_with("too small"));
  EXPECT_THAT(refusal(disk, "ntfs", "Too small"), failed_with("too small"));
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both images when they differ.
  EXPECT_TRUE(get_file(image.path()) == bytes);

  EXPECT_THAT(refusal(stick, "exfat", "Thirteen long"), failed_with("input string is too long"));
  // The name fits in length, but its letters can't be written in a FAT label.
  EXPECT_THAT(refusal(stick, "fat32", "Фото"), failed_with("label"));
  user.refuse_prompts(true);
  EXPECT_EQ(refusal(stick, "exfat", "New"), "Formatting needs administrator rights, which were not given.");
  // Prompts must be granted again, or the next case would end at the prompt and never reach the
  // busy volume.
  user.refuse_prompts(false);
  // An open file keeps the volume from being unmounted. The handle has to live until the call
  // below has failed.
  const platform::Handle in_use = open_for_reading(stick / "photo");
  EXPECT_THAT(refusal(stick, "ntfs", "New"), failed_with("busy"));
  EXPECT_EQ(get_file(stick / "photo"), "content");
}

/// The failure of formatting the disk at `mount` when `swap` happens while the prompt is open.
std::string failure_after(const std::string& mount, const std::function<void()>& swap) {
  const PlainUser user;
  RemoteApp app(user.headless());
  std::uint64_t call = 0;
  // begin_call returns without waiting for the answer, so swap can run while the prompt is still
  // open. The answer is collected by its number only afterwards.
  user.while_prompted([&] { call = app.begin_call("format_disk", request(mount, "ntfs", "New")); }, swap);
  return failure_of(app.await_answer(call));
}

TEST_F(Format, SparesBothSticksWhenAnotherTakesThePlaceWhileThePromptIsOpen) {
  const Image image(FsType::ExFat);
  const Image other_image(FsType::ExFat);
  const LoopMount stick(image);
  const LoopMount other(other_image);
  put_file(other / "photo", "content");

  EXPECT_EQ(failure_after(stick.path(),
                          [&] {
                            // The path stays the same but now leads to the other stick, so a check
                            // of the path alone would format the wrong one.
                            stick.unmount();
                            tool({"mount", "--bind", other.path(), stick.path()});
                          }),
            "Disk " + stick.path() + " is no longer available.");
  // The path shows the other stick's photo. The first stick, though unmounted, is looked at
  // through its device and still has its old label, not "New".
  EXPECT_EQ(get_file(stick / "photo"), "content");
  EXPECT_EQ(probe(stick.device(), "LABEL"), "STICK");
}

TEST_F(Format, NoticesAnotherMediumInTheSameDevice) {
  // Both cards have the same size, which the kernel demands when it swaps the file behind a loop
  // device. Path, device name and size stay equal, so only the content tells the media apart.
  const Image card(8 * kMiB, {"mkfs.ext4", "-q"});
  const Image other_card(8 * kMiB, {"mkfs.ext4", "-q"});
  const TempFolder mount;
  // Only a read-only loop device can be given another file.
  tool({"mount", "-o", "loop,ro", card.path(), mount.path()});
  const ScopeExit unmount([&] { run({"umount", mount.path()}); });
  // The swap is requested through this handle, so it is opened while the device can still be found
  // from the mount.
  const platform::Handle reader = open_for_reading(must(platform::System().device_path(mount.path())));

  EXPECT_EQ(
      failure_after(
          mount.path(),
          [&] { must(platform::check(ioctl(fd(reader), LOOP_CHANGE_FD, fd(open_for_reading(other_card.path()))))); }),
      "Disk " + mount.path() + " is no longer available.");
}

TEST_F(Format, HandsPowerShellItsScriptsAndReadsTheOutcomeUnderWine) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const Wine wine;
  wine.add_drive('e', stick.path(), stick.device());
  RemoteApp app(wine.headless());
  const std::string error_file = wine.data_folder() + "/format-error.txt";

  // The answer column holds the JSON of a success or the sentence of a failure. In the second case
  // the straight quotes are dropped, the name is put in upper case and the curly quote is doubled,
  // because PowerShell also takes that one for a quote: "tom’s 'ü'" becomes TOM’’S Ü in the
  // script. Exit code 1223 means a refusal, while 126 is an ordinary failure here.
  const struct {
    std::string_view fs, name, in_script, exit_code;
    std::optional<std::string_view> error_text;
    std::string_view answer;
  } cases[] = {
      {"exfat",
       "Photos & Music",
       "exFAT -NewFileSystemLabel 'Photos & Music'",
       "0",
       {},
       R"({"name":"Photos & Music","mountPoint":"E:\\"})"},
      {"fat32",
       "tom’s 'ü'",
       "FAT32 -NewFileSystemLabel 'TOM’’S Ü'",
       "1223",
       {},
       "Formatting needs administrator rights, which were not given."},
      {"ntfs", "a", "NTFS -NewFileSystemLabel 'a'", "1", "\uFEFF\uFEFF Größe ungültig\r\n",
       "The disk could not be formatted. Größe ungültig"},
      {"ntfs", "a", "NTFS -NewFileSystemLabel 'a'", "1", "not \xFF UTF-8", "The disk could not be formatted. "},
      {"ntfs", "a", "NTFS -NewFileSystemLabel 'a'", "126", {}, "The disk could not be formatted. "}};
  for (const auto& [fs, name, in_script, exit_code, error_text, answer] : cases) {
    // No answer may quote this old text, not even the last one, where the script leaves no text of
    // its own.
    put_file(error_file, "left by an earlier run");
    const std::uint64_t call = app.begin_call("format_disk", request("E:\\", fs, name));
    // This inner script runs elevated. It is encoded before it goes into the outer one, so that
    // the quotes in a label need no second escaping. A failure to start it, such as a refused
    // prompt, becomes exit code 1223.
    const std::string inner =
        "try { Format-Volume -DriveLetter 'E' -FileSystem " + std::string(in_script) +
        " -Force -Confirm:$false -ErrorAction Stop | Out-Null; exit 0 } catch { $_.Exception.Message | Out-File "
        R"(-Encoding utf8 -FilePath 'C:\users\root\AppData\Roaming\com.talbrook.morvane\format-error.txt'; exit 1 })";
    EXPECT_EQ(wine.await_prompt(),
              "try { $p = Start-Process -FilePath 'powershell.exe' -ArgumentList '-NoProfile -NonInteractive "
              "-ExecutionPolicy Bypass -EncodedCommand " +
                  platform::encode_powershell_command(inner) +
                  "' -Verb RunAs -Wait -PassThru -WindowStyle Hidden -ErrorAction Stop; exit $p.ExitCode } catch { "
                  "exit 1223 }");
    // Written once the prompt is open, at the place where the elevated script would leave its
    // message, and before the exit code lets the app go on to read it.
    if (error_text) put_file(error_file, *error_text);
    wine.answer_prompt(exit_code);

    const Result<Json> outcome = app.await_answer(call);
    EXPECT_EQ(outcome ? outcome->dump() : outcome.error().message, answer);
    // The message file must be gone after each outcome, success or failure.
    EXPECT_FALSE(platform::path_exists(error_file));
  }
}

}  // namespace
}  // namespace morvane::test
