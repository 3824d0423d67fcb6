#include <gmock/gmock.h>

#include "base/base64.h"
#include "core/recover/recovery_records.h"
#include "support/app_client.h"
#include "support/busy_slot.h"
#include "support/sample_files.h"
#include "support/searched_volume.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

constexpr const char* kSearchAgain = "Search for deleted files on this disk again.";

/// A stick with a deleted text and a photo that has lost its name. The disk "Home" lies where the test's folders do.
class RecoverCommands : public testing::Test {
 protected:
  RecoverCommands() {
    volume.put_root(deleted_slot("NOTE.TXT", 2, 5));
    volume.put(2, "hello");
    volume.put(3, photo);
    system.images[TestSystem::device_of("stick")] = volume.image;
    system.disks = {{.name = "E:\\a/b?", .file_system = "vfat", .mount_point = "stick", .total_bytes = 1},
                    {.file_system = "vfat", .mount_point = "other", .total_bytes = 1},
                    {.name = "Home", .file_system = "ntfs", .mount_point = home.path(), .total_bytes = 1}};
  }

  Result<Json> find() { return app.run_job("find", "find_deleted", {{"mount", "stick"}}); }

  Json::Object request(Json::Array ids, const std::string& mount = "stick") {
    return {{"mount", mount}, {"ids", std::move(ids)}, {"dest", dest.path()}};
  }

  std::string refusal(const Json::Object& arguments) { return failure_of(app.call("recover_files", arguments)); }

  const std::string photo = jpeg_file(20);
  SearchedVolume volume{FsType::Fat12, 10};
  TestSystem& system = volume.system;
  const TempFolder home;
  const TempFolder dest;
  LocalApp app{system};
};

TEST_F(RecoverCommands, ASearchSendsItsFilesWithPreviewsAndLeavesNothingBehind) {
  put_file(app.state().data_folder + "/previews/p1.jpg", "from an earlier search");
  EXPECT_EQ(must(find()).dump(),
            R"({"mount":"stick","fileSystem":"FAT12","files":[{"id":1,"name":"_OTE.TXT","folder":"/","size":5,)"
            R"("kind":"Text / code","modified":null,"foundBy":"name","chance":"good","preview":null},)"
            R"*({"id":2,"name":"Recovered 0001.jpg","folder":"","size":20,"kind":"Photo (JPEG)","modified":null,)*"
            R"("foundBy":"content","chance":"good","preview":"data:image/jpeg;base64,)" +
                encode_base64(as_bytes(photo)) + R"("}],"freeBytes":5120,"cancelled":false,"truncated":false})");
  EXPECT_EQ(member<double>(app.events("find-progress").back(), "percent"), 100);
  EXPECT_THAT(names_in(app.state().data_folder), ElementsAre("statistics.json"));
}

TEST_F(RecoverCommands, EachRecoveryTakesTheChosenFilesIntoANewFolder) {
  must(find());
  // The volume is only ever read.
  system.intercept = [](const Operation& next) {
    EXPECT_TRUE(next.kind != Operation::Kind::Lock && next.kind != Operation::Kind::Write);
    return next.length;
  };
  const auto recover = [&](Json::Array ids) {
    return must(from_json<RecoverResult>(must(app.run_job("recover", "recover_files", request(std::move(ids))))));
  };
  const RecoverResult both = recover({2, 1, 2, 77});
  const RecoverResult one = recover({2});
  const RecoverResult none = recover({77});

  EXPECT_THAT(names_in(both.folder), ElementsAre("Recovered 0001.jpg", "_OTE.TXT"));
  EXPECT_EQ(member<int>(app.events("recover-progress").front(), "doneBytes"), 5);
  EXPECT_THAT(names_in(one.folder), ElementsAre("Recovered 0001.jpg"));
  EXPECT_THAT(names_in(none.folder), IsEmpty());
  const std::string name = platform::split_path(both.folder).name;
  EXPECT_THAT(name, MatchesRegex("Recovered from E__a_b_ 2...-..-.. ...."));
  // The minute can have changed once among the three.
  EXPECT_THAT(names_in(dest.path()), testing::AllOf(testing::SizeIs(3), testing::Contains(testing::EndsWith(" (2)"))));
}

TEST_F(RecoverCommands, RefuseInTheirOrderAndChangeNothing) {
  EXPECT_EQ(refusal(request({1})), kSearchAgain);
  must(find());
  const auto search_refusal = [&](const std::string& mount) {
    return failure_of(app.call("find_deleted", {{"mount", mount}}));
  };
  app.state().scan_slot.wait();
  {
    const BusySlot reading(app.state().scan_slot);
    {
      const BusySlot cleaning(app.state().cleaning_slot);
      EXPECT_EQ(refusal(request({}, "gone")), "Select the files to recover.");
      EXPECT_EQ(refusal(request({1}, "gone")), "Disk gone is no longer available.");
      EXPECT_EQ(refusal({{"mount", "other"}, {"ids", Json::Array{1}}, {"dest", dest / "missing"}}),
                "The chosen folder does not exist.");
      EXPECT_EQ(
          refusal(request({1}, home.path())),
          "Choose a folder on another disk. Saving on “Home” itself would overwrite the files you want to recover.");
      EXPECT_EQ(refusal(request({1}, "other")), kSearchAgain);
      EXPECT_EQ(refusal(request({1})), "Wait until cleaning has finished.");
      EXPECT_EQ(search_refusal("gone"), "Disk gone is no longer available.");
      EXPECT_EQ(search_refusal(home.path()),
                "Finding deleted files currently works for FAT and exFAT disks (USB sticks and memory cards).");
      EXPECT_EQ(search_refusal("stick"), "Wait until cleaning has finished.");
    }
    EXPECT_EQ(search_refusal("stick"), "A scan or search is already running.");
    EXPECT_EQ(refusal(request({1})), "A scan or search is already running.");
  }
  system.disks->front().name = std::string(300, 'x');
  EXPECT_THAT(refusal(request({1})), MatchesRegex("The folder could not be made: .*os error .*"));
  EXPECT_THAT(names_in(dest.path()), IsEmpty());
}

TEST_F(RecoverCommands, AReadErrorEndsEitherJobWithOneEventAndASearchForgetsTheLast) {
  must(find());
  system.intercept = [](const Operation& next) -> Result<std::size_t> {
    if (next.kind == Operation::Kind::Read) return fail("unplugged");
    return next.length;
  };
  EXPECT_EQ(failure_of(app.run_job("recover", "recover_files", request({1}))), "Error while scanning: unplugged");
  EXPECT_EQ(failure_of(find()), "Error while scanning: unplugged");
  app.state().scan_slot.wait();
  EXPECT_EQ(refusal(request({1})), kSearchAgain);
  for (const char* event : {"find-finished", "find-failed", "recover-failed"})
    EXPECT_EQ(app.events(event).size(), 1) << event;
  EXPECT_THAT(app.events("recover-finished"), IsEmpty());
}

TEST_F(RecoverCommands, AReadErrorInMidRunEndsEachJobAsItShouldWithOneEvent) {
  // Each job has read some of the free clusters when the read of a spoilt one fails.
  volume.use(5);
  system.images[TestSystem::device_of("stick")] = volume.image;
  must(find());
  struct Case {
    std::string job;
    std::string command;
    Json::Object arguments;
    Cluster spoilt;
    /// The sentence of a failed job, or the failures that a finished one lists.
    std::string outcome;
  };
  const Case cases[] = {
      {"recover", "recover_files", request({1, 2}), 3, R"(["Recovered 0001.jpg: bad sector"])"},
      {"scan", "scan_disk", {{"mount", "stick"}, {"full", true}}, 6, "Error while scanning: bad sector"},
      {"find", "find_deleted", {{"mount", "stick"}}, 6, "Error while scanning: bad sector"},
  };
  const auto last_events = [&](const std::string& job) {
    return app.events(job + "-finished").size() + app.events(job + "-failed").size();
  };
  for (const auto& [job, command, arguments, spoilt, outcome] : cases) {
    const std::size_t before = last_events(job);
    volume.spoil(spoilt);
    const Result<Json> ended = app.run_job(job, command, arguments);
    app.state().scan_slot.wait();
    EXPECT_EQ(ended ? member(*ended, "failed").dump() : failure_of(ended), outcome) << job;
    EXPECT_EQ(last_events(job), before + 1) << job;
  }
  EXPECT_EQ(refusal(request({1})), kSearchAgain);
}

TEST_F(RecoverCommands, ACancelEndsEitherJobWithOneEventAndKeepsWhatItHas) {
  system.intercept = [&](const Operation& next) {
    if (next.offset == volume.layout.offset_of(2)) app.state().scan_slot.cancel();
    return next.length;
  };
  const Json cancelled = must(find());
  EXPECT_TRUE(member<bool>(cancelled, "cancelled"));
  EXPECT_EQ(member<int>(must(app.run_job("recover", "recover_files", request({1}))), "recovered"), 1);

  // The flag is cleared for each job, so this one gets as far as its first file.
  (*app.state().last_search.lock())->result.files.push_back({.id = 2, .name = "never begun"});
  const Json stopped = must(app.run_job("recover", "recover_files", request({1, 2})));
  EXPECT_TRUE(member<bool>(stopped, "cancelled"));
  EXPECT_THAT(names_in(member<std::string>(stopped, "folder")), ElementsAre("_OTE.TXT"));
  app.state().scan_slot.wait();
  EXPECT_EQ(app.events("find-finished").size(), 1);
  EXPECT_EQ(app.events("recover-finished").size(), 2);
}

}  // namespace
}  // namespace morvane::test
