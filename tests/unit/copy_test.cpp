#include "core/recover/copy.h"

#include <gmock/gmock.h>

#include "core/recover/file_names.h"
#include "support/searched_volume.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(FileNames, AreMadeSafeForWindows) {
  const std::pair<const char*, const char*> cases[] = {
      {"größe 😀.jpg", "größe 😀.jpg"},
      {"<>:\"/\\|?*\t\x7F\xC2\x9F", "____________"},
      {"\u3000name. ", "name"},
      {"name .", "name"},
      {"name. . .", "name"},
      {"", "unnamed"},
      {"..", "unnamed"},
      {". .", "unnamed"},
      {"NUL", "_NUL"},
      {"con.tar.gz", "_con.tar.gz"},
      {"Aux .", "_Aux"},
      {"lpt9 .txt", "_lpt9 .txt"},
      {"COM²", "_COM²"},
      {"conout$", "_conout$"},
      {"com10", "com10"},
      {"console.con", "console.con"},
  };
  for (const auto& [name, sanitized] : cases) EXPECT_EQ(sanitize_file_name(name), sanitized);
}

TEST(FileNames, GetTheirNumberBeforeTheLastExtension) {
  EXPECT_EQ(numbered_file_name("archive.tar.gz", 2), "archive.tar (2).gz");
  EXPECT_EQ(numbered_file_name(".hidden", 10), ".hidden (10)");
  EXPECT_EQ(numbered_file_name("README", 2), "README (2)");
}

TEST(FileNames, OfAFolderGetTheirNumberAtTheEnd) {
  EXPECT_EQ(free_name_candidate("From E 2.1", 1, NamedItem::Folder), "From E 2.1");
  EXPECT_EQ(free_name_candidate("From E 2.1", 2, NamedItem::Folder), "From E 2.1 (2)");
  EXPECT_EQ(free_name_candidate("photo.jpg", 1, NamedItem::File), "photo.jpg");
  EXPECT_EQ(free_name_candidate("photo.jpg", 3, NamedItem::File), "photo (3).jpg");
}

class Copy : public testing::Test {
 protected:
  static constexpr std::size_t kCluster = 32 * kKiB;
  static constexpr Cluster kLast = 201;

  Copy() { volume.put(kFirstCluster, data); }

  DiskResult<RecoverResult> copy(std::vector<DeletedFile> files) {
    volume.system.images[volume.kDevice] = volume.image;
    return copy_deleted_files(volume.system, volume.kDevice, {std::move(files), dest}, volume.cancel,
                              [&](const RecoverProgress& progress) { reports.push_back(write_record(progress)); });
  }

  [[nodiscard]] std::string data_at(Cluster cluster, std::size_t size) const {
    return data.substr((cluster - kFirstCluster) * kCluster, size);
  }

  [[nodiscard]] std::string copied(std::string_view path) const { return get_file(platform::join_path(dest, path)); }

  static DeletedFile small(const char* name, const char* folder = "", Cluster cluster = 2) {
    return {.name = name, .folder = folder, .size = 10, .extents = {{cluster, 1}}};
  }

  SearchedVolume volume{FsType::Fat12, kLast - 1, kCluster};
  const std::string data = noise((kLast - 1) * kCluster);
  const TempFolder temp;
  const std::string dest = temp / "recovered";
  std::vector<std::string> reports;
};

TEST_F(Copy, JoinsTheExtentsAndCutsAtTheSize) {
  const std::size_t size = 151 * kCluster + 7;
  const RecoverResult result =
      must(copy({{.name = "pieces", .size = size, .extents = {{40, 150}, {5, 1}, {kLast, UINT64_MAX}, {0, 1}}},
                 {.name = "empty"}}));
  EXPECT_TRUE(copied("pieces") == data_at(40, 150 * kCluster) + data_at(5, kCluster) + data_at(kLast, 7));
  EXPECT_EQ(copied("empty"), "");
  EXPECT_EQ(write_record(result),
            fmt::format(R"({{"recovered":2,"recoveredBytes":{},"failed":[],"cancelled":false,"folder":{}}})", size,
                        Json(dest).dump()));
  EXPECT_THAT(
      reports.front(),
      testing::StartsWith(R"({"doneFiles":0,"totalFiles":2,"doneBytes":4194304,"totalBytes":4947975,"percent":84.7)"));
  EXPECT_EQ(reports.back(),
            R"({"doneFiles":2,"totalFiles":2,"doneBytes":4947975,"totalBytes":4947975,"percent":100.0})");
}

TEST_F(Copy, OverwritesNothingAndStaysInItsFolder) {
  put_file(platform::join_path(dest, "a.jpg"), "mine");
  const RecoverResult result = must(copy({small("a.jpg", "/", 3), small("a.jpg", "", 4), small("../b", "/../c:d//e ."),
                                          small("nul", "/con"), small("unnamed"), small("lost", "/a.jpg")}));
  EXPECT_THAT(result.failed, ElementsAre(testing::StartsWith("lost: ")));
  EXPECT_THAT(names_in(temp.path()), ElementsAre("recovered"));
  EXPECT_THAT(names_in(dest), ElementsAre("_con", "a (2).jpg", "a (3).jpg", "a.jpg", "unnamed", "unnamed (2)"));
  EXPECT_EQ(copied("a.jpg"), "mine");
  EXPECT_EQ(copied("a (3).jpg"), data_at(4, 10));
  EXPECT_EQ(copied("unnamed/c_d/e/.._b"), data_at(2, 10));
  EXPECT_EQ(copied("_con/_nul"), data_at(2, 10));
}

TEST_F(Copy, KeepsWhatItCouldWriteOfAFileThatFailsAndGoesOn) {
  volume.spoil(9);
  const auto two_clusters = [](const char* name, std::vector<Extent> extents) {
    return DeletedFile{.name = name, .size = 2 * kCluster, .extents = std::move(extents)};
  };
  const RecoverResult result =
      must(copy({two_clusters("short?", {{2, 1}}), two_clusters("outside", {{2, 1}, {kLast + 1, 1}}),
                 two_clusters("unreadable", {{2, 1}, {9, 1}}), small("whole")}));
  EXPECT_THAT(result.failed, ElementsAre("short?: the data ends before the file does",
                                         "outside: the data lies outside the volume", "unreadable: bad sector"));
  EXPECT_EQ(result.recovered_bytes, 10);
  for (const char* name : {"short_", "outside", "unreadable"})
    EXPECT_TRUE(copied(name) == data_at(2, kCluster)) << name;
  EXPECT_EQ(reports.back(), R"({"doneFiles":1,"totalFiles":4,"doneBytes":98314,"totalBytes":196618,"percent":100.0})");
}

TEST_F(Copy, DoesNotCountAFileThatFailsWhenItIsClosed) {
  volume.system.intercept = [](const Operation& next) -> Result<std::size_t> {
    if (next.kind == Operation::Kind::CloseFile) return fail("the share is gone");
    return next.length;
  };
  const RecoverResult result = must(copy({small("a")}));
  EXPECT_EQ(result.recovered, 0);
  EXPECT_THAT(result.failed, ElementsAre("a: the share is gone"));
}

TEST_F(Copy, ACancelLetsTheFileInHandFinish) {
  volume.system.intercept = [&](const Operation& next) {
    if (next.kind == Operation::Kind::WriteFile) volume.cancel = true;
    return next.length;
  };
  const RecoverResult result =
      must(copy({{.name = "first", .size = 2 * kCluster, .extents = {{2, 1}, {3, 1}}}, small("second")}));
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.recovered_bytes, 2 * kCluster);
  EXPECT_THAT(result.failed, IsEmpty());
  EXPECT_THAT(names_in(dest), ElementsAre("first"));
}

TEST_F(Copy, OfNoFilesReportsOnceAndFailsOnlyWithoutItsFolder) {
  put_file(dest, "in the way");
  EXPECT_THAT(failure_of(copy({})), testing::StartsWith("Error while scanning: "));
  must(must(platform::Folder::open(temp.path(), platform::Links::Follow)).remove_file("recovered"));
  EXPECT_EQ(must(copy({})).recovered, 0);
  EXPECT_THAT(reports, ElementsAre(R"({"doneFiles":0,"totalFiles":0,"doneBytes":0,"totalBytes":1,"percent":100.0})"));
}

TEST(RecoverJob, ReadsWithOrWithoutAnOwnerOfTwoNumbers) {
  EXPECT_EQ(write_record(must(read_record<RecoverJob>(R"({"dest":"d","files":[]})"))),
            R"({"files":[],"dest":"d","owner":null})");
  EXPECT_TRUE(read_record<RecoverJob>(R"([[],"d",[1,2]])"));
  for (const char* text : {R"([[],"d"])", R"([[],"d",[1]])", R"([[],"d","me"])", R"({"files":[]})"}) {
    EXPECT_FALSE(read_record<RecoverJob>(text)) << text;
  }
}

}  // namespace
}  // namespace morvane::test
