/*
 * Runs the search and the recovery through the application's calls and looks at the files, their
 * owner, the events and what stays in the data folder. Desk builds the scene: a mounted stick with
 * two deleted files, a plain user and the application running as that user. A test calls find
 * before it recovers, since the request names files only by the numbers 1 and 2. The failures
 * covered are a refused prompt, a spoilt job file, a full destination and a destination on the
 * searched stick.
 */
#include <gmock/gmock.h>

#include "base/scope_exit.h"
#include "core/recover/recovery_records.h"
#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "support/sample_files.h"

// The search and the recovery as the page asks for them, on a mounted stick and by a user without rights to read it.

namespace morvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using RecoveryAsAPlainUser = SandboxTest;

/// The application, its user, and a stick from which a folder with a photo and a video has been deleted.
struct Desk {
  // The members are ready before this body runs, so the stick is mounted by the time the files are
  // written and deleted.
  Desk() {
    put_file(stick / "DCIM/a.jpg", photo);
    put_file(stick / "DCIM/b.mp4", noise(300'000));
    tool({"rm", "-r", stick / "DCIM"});
  }

  Result<Json> find() { return app.run_job("find", "find_deleted", {{"mount", stick.path()}}); }

  [[nodiscard]] Json::Object request(const std::string& dest) const {
    return {{"mount", stick.path()}, {"ids", Json::Array{1, 2}}, {"dest", dest}};
  }

  Result<RecoverResult> recover(const std::string& dest) {
    return from_json<RecoverResult>(TRY(app.run_job("recover", "recover_files", request(dest))));
  }

  // The order matters: the stick needs the image and the application needs the user. They are
  // taken down in reverse.
  const std::string photo = jpeg_file(5000);
  const Image image{FsType::ExFat};
  const LoopMount stick{image};
  const PlainUser user;
  RemoteApp app{user.headless()};
};

TEST_F(RecoveryAsAPlainUser, GivesTheUserFilesOfTheirOwnAndLeavesNothingBehind) {
  Desk desk;
  const auto files = member<std::vector<Json>>(must(desk.find()), "files");
  ASSERT_EQ(files.size(), 2);
  // "/9j/" is base64 for the bytes FF D8 FF, with which a JPEG starts.
  EXPECT_THAT(member<std::string>(files[0], "preview"), testing::StartsWith("data:image/jpeg;base64,/9j/"));
  EXPECT_EQ(member<int>(desk.app.events("find-progress").back(), "found"), 2);

  tool(desk.user.command({"sh", "-c", "echo precious >precious"}));
  // A link waits where the job file goes. Writing through it would replace the content of the
  // user's own file, which is compared below.
  tool({"ln", "-s", desk.user.home() + "/precious", desk.user.data_folder() + "/recover.job.json"});
  const RecoverResult result = must(desk.recover(desk.user.home()));
  EXPECT_EQ(result.recovered, 2);
  EXPECT_THAT(result.folder, testing::StartsWith(desk.user.home() + "/Recovered from STICK 2"));
  EXPECT_EQ(get_file(result.folder + "/DCIM/a.jpg"), desk.photo);
  EXPECT_EQ(member<int>(desk.app.events("recover-progress").back(), "doneFiles"), 2);
  EXPECT_EQ(tool({"find", desk.user.home(), "-not", "-uid", std::to_string(PlainUser::kId)}), "");
  EXPECT_EQ(get_file(desk.user.home() + "/precious"), "precious\n");
  EXPECT_THAT(names_in(desk.user.data_folder()), ElementsAre("statistics.json"));
}

TEST_F(RecoveryAsAPlainUser, EndsInOneSentenceWhenThePromptOrTheJobFileFails) {
  Desk desk;
  must(desk.find());
  // Starting through `run_job` would wait for the end, which the open prompt holds off.
  desk.user.while_prompted(
      [&] {
        // Tried again until the call is accepted.
        wait_until("it had started",
                   [&] { return desk.app.call("recover_files", desk.request(desk.user.home())).has_value(); });
      },
      [&] { put_file(desk.user.data_folder() + "/recover.job.json", R"({"files":[]})"); });
  EXPECT_EQ(failure_of(desk.app.await_job("recover")), "The recovery job could not be read.");

  desk.user.refuse_prompts(true);
  EXPECT_EQ(failure_of(desk.recover(desk.user.home())), "Recovering needs administrator rights, which were not given.");
  EXPECT_THAT(names_in(desk.user.data_folder()), ElementsAre("statistics.json"));
  EXPECT_EQ(failure_of(desk.find()), "The search needs administrator rights, which were not given.");
  // One for the spoilt job and one for the refused prompt. The failed search doesn't count here.
  EXPECT_EQ(desk.app.events("recover-failed").size(), 2);
  EXPECT_THAT(desk.app.events("recover-finished"), IsEmpty());
}

TEST_F(RecoveryAsAPlainUser, ListsWhatAFullDestinationCouldNotTake) {
  Desk desk;
  const TempFolder small;
  // 64 KiB have room for the photo, but not for the 300'000 bytes of the video.
  tool({"mount", "-t", "tmpfs", "-o", "size=64k", "small", small.path()});
  // Declared after the folder, so the unmount comes before the folder is removed.
  const ScopeExit unmount([&] { run({"umount", small.path()}); });
  must(desk.find());

  const RecoverResult result = must(desk.recover(small.path()));
  EXPECT_EQ(result.recovered_bytes, desk.photo.size());
  EXPECT_THAT(result.failed, ElementsAre("b.mp4: No space left on device (os error 28)"));
  // The video that didn't fit still has an entry, although only the photo counts as recovered.
  EXPECT_THAT(names_in(result.folder + "/DCIM"), ElementsAre("a.jpg", "b.mp4"));
  // Exactly one closing event, whichever of the two it is.
  EXPECT_EQ(desk.app.events("recover-finished").size() + desk.app.events("recover-failed").size(), 1);
}

TEST_F(RecoveryAsAPlainUser, RefusesALinkIntoTheSearchedDisk) {
  Desk desk;
  tool({"mkdir", desk.stick / "inside"});
  // The link lies in the user's home but leads back to the stick, so the path's own place says
  // nothing. The call itself must fail, before a job starts.
  tool({"ln", "-s", desk.stick / "inside", desk.user.home() + "/link"});
  EXPECT_EQ(failure_of(desk.app.call("recover_files", desk.request(desk.user.home() + "/link"))),
            "Choose a folder on another disk. Saving on “STICK” itself would overwrite the files you want to recover.");
}

}  // namespace
}  // namespace morvane::test
