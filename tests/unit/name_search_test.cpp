#include <gmock/gmock.h>

#include "core/volume/directory.h"
#include "support/sample_files.h"
#include "support/searched_volume.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;

/// The paths of the files found by name. Each of these tests gives them the cluster `kData`.
constexpr Cluster kData = 100;

std::vector<std::string> paths_found(SearchedVolume& volume) {
  volume.put(kData, "data");
  std::vector<std::string> paths;
  for (const DeletedFile& file : volume.found()) paths.push_back(file.folder + " " + file.name);
  return paths;
}

std::string deleted_file(const std::u16string& name) {
  return exfat_slots({.name = name, .first = kData, .size = 4, .deleted = true});
}

std::string folder(const std::u16string& name, Cluster first, bool deleted = false, std::uint64_t size = 512) {
  return exfat_slots({.name = name, .first = first, .size = size, .is_directory = true, .deleted = deleted});
}

TEST(NameSearch, JudgesTheChanceByTheFreeClustersAndTheFirstBytes) {
  struct Case {
    const char* name;
    std::uint64_t size;
    std::string content;
    std::vector<Cluster> used;
    std::optional<Chance> chance;
  };
  const Case cases[] = {
      {"A.JPG", 1500, jpeg_file(100), {}, Chance::Good},
      {"A.JPG", 1500, "no signature", {}, Chance::Good},
      {"A.WAV", 1500, riff_file("WAVE", 100), {}, Chance::Good},
      {"A.JPG", 1500, png_file(100), {}, Chance::Partial},
      {"A.JPG", 1500, jpeg_file(100), {10}, Chance::Partial},
      {"A.JPG", 1024, jpeg_file(100), {11}, Chance::Partial},
      {"A.JPG", 1500, jpeg_file(100), {11, 12}, Chance::Poor},
      {"A.JPG", 1500, "all used", {10, 11, 12}, std::nullopt},
      {"A.JPG", 1500, std::string(512, '\xFF'), {}, std::nullopt},
      {"A.JPG", 0, "no size", {}, std::nullopt},
      {"A.JPG", 12 * 512, "up to the last cluster", {}, Chance::Good},
      {"A.JPG", 12 * 512 + 1, "beyond the last cluster", {}, std::nullopt},
  };
  for (const auto& [name, size, content, used, chance] : cases) {
    SearchedVolume volume(FsType::Fat12, 20);
    volume.put_root(deleted_slot(name, 10, size) + fat_slot("LIVE    TXT", 0, 10, 5) +
                    deleted_slot("NOWHERE.TXT", 0, 5));
    volume.put(10, content);
    for (const Cluster cluster : used) volume.use(cluster);
    std::vector<Chance> chances;
    std::ranges::transform(volume.found(), std::back_inserter(chances), &DeletedFile::chance);
    EXPECT_EQ(chances, chance ? std::vector{*chance} : std::vector<Chance>()) << size << " " << content.substr(0, 30);
  }
}

TEST(NameSearch, FollowsAnExfatChainOnlyWhenItIsLongEnough) {
  SearchedVolume volume(FsType::ExFat, 100);
  for (const auto& [cluster, next] : {std::pair{10, 20}, {20, 21}, {21, 30}, {30, -1}}) {
    put_le(volume.image, volume.layout.fat_offset + 4 * cluster, 4, next);
  }
  volume.put(10, "data");
  const auto file = [](std::uint64_t clusters, bool contiguous) {
    return exfat_slots({u"a", 10, 512 * clusters, false, true, contiguous});
  };
  volume.put_root(file(3, false) + file(5, false) + file(3, true));
  const std::vector<DeletedFile> files = volume.found();
  ASSERT_EQ(files.size(), 3);
  EXPECT_THAT(files[0].extents, ElementsAre(Extent{10, 1}, Extent{20, 2}));
  EXPECT_THAT(files[1].extents, ElementsAre(Extent{10, 5}));
  EXPECT_THAT(files[2].extents, ElementsAre(Extent{10, 3}));
}

TEST(NameSearch, EntriesThatCoverTheVolumeAgainAndAgainCostNoMoreThanItHolds) {
  constexpr std::uint64_t kCluster = 16 * kKiB;
  SearchedVolume volume(FsType::ExFat, 200, kCluster);
  std::string root;
  for (Cluster i = 0; i < 40; ++i) {
    put_le(volume.image, volume.layout.fat_offset + 4 * (kData + 2 * i), 4, kData + 2 * (i + 1));
    root += exfat_slots({u"chained", kData, 40 * kCluster, false, true, false});
  }
  for (Cluster first = 10; first < 50; ++first) root += folder(u"overlapping", first, true, (90 - first) * kCluster);
  volume.put_root(root);
  // Unused slots, which unlike zeros do not end a directory, and one file that lies in all the folders.
  volume.put(10, std::string(79 * kCluster, '\x01') + deleted_file(u"shared"));
  volume.put(kData, "data");

  const std::vector<DeletedFile> files = volume.found();
  const auto chained = std::ranges::count_if(files, [](const DeletedFile& file) { return file.extents.size() == 40; });
  EXPECT_THAT(chained, testing::AllOf(testing::Gt(10), testing::Lt(30)));
  EXPECT_THAT(std::ranges::count(files, "shared", &DeletedFile::name), testing::AllOf(testing::Gt(5), testing::Lt(20)));
}

TEST(NameSearch, PassesOverWhatOperatingSystemsKeep) {
  SearchedVolume volume(FsType::ExFat, 200, 1024);
  volume.put_root(deleted_file(u"._a") + deleted_file(u".DS_Store") + deleted_file(u"._") + deleted_file(u".kept") +
                  folder(u"System Volume Information", 10) + folder(u".spotlight-v100", 11));
  volume.put(10, deleted_file(u"hidden"));
  volume.put(11, deleted_file(u"shown"));
  EXPECT_THAT(paths_found(volume), ElementsAre("/ .kept", "/.spotlight-v100 shown"));
}

TEST(NameSearch, EntersEachFolderOnceAndARenamedOneUnderItsNewName) {
  SearchedVolume volume(FsType::ExFat, 200);
  volume.put_root(folder(u"old", 10, true) + folder(u"new", 10) + folder(u"unreadable", 11) + folder(u"outside", 999));
  volume.put(10, folder(u"root", kFirstCluster) + folder(u"itself", 10) + deleted_file(u"a"));
  volume.put(11, deleted_file(u"b"));
  volume.use(10);
  volume.use(11);
  volume.spoil(11);
  EXPECT_THAT(paths_found(volume), ElementsAre("/new a"));

  volume.spoil(kFirstCluster);
  EXPECT_EQ(failure_of(volume.search()), "Error while scanning: bad sector");
}

TEST(NameSearch, ReadsADeletedFolderForAsLongAsItsClustersAreFree) {
  SearchedVolume volume(FsType::ExFat, 200);
  volume.put_root(folder(u"gone", 10, true, 4 * 512));
  for (const auto& [cluster, name] : {std::pair{10, u"a"}, {11, u"b"}, {12, u"c"}}) {
    volume.put(cluster, deleted_file(name) + std::string(512 - 3 * kSlotSize, '\x41'));
  }
  volume.use(12);
  EXPECT_THAT(paths_found(volume), ElementsAre("/gone a", "/gone b"));
}

TEST(NameSearch, GoesThirtyTwoFoldersDeep) {
  SearchedVolume volume(FsType::ExFat, 200);
  volume.put_root(folder(u"d", 11));
  for (Cluster depth = 1; depth < 40; ++depth) volume.put(10 + depth, deleted_file(u"a") + folder(u"d", 11 + depth));
  EXPECT_EQ(paths_found(volume).size(), 32);
}

TEST(NameSearch, StopsAtTheLimitOfFilesInTheMiddleOfAFolder) {
  SearchedVolume volume(FsType::Fat12, 110, 32 * kKiB);
  std::string slots;
  while (slots.size() < (kMostFoundFiles + 9) * kSlotSize) slots += deleted_slot("A.TXT", kData, 4);
  volume.put_root(fat_slot("FULL       ", kDirectoryAttribute, 2, 0) + deleted_slot("LATE.TXT", kData, 4));
  volume.put(2, slots);
  for (std::uint32_t cluster = 2; cluster < 30; ++cluster) volume.link(cluster, cluster + 1);
  volume.put(kData, "data");

  const FindResult result = must(volume.search());
  EXPECT_EQ(result.files.size(), kMostFoundFiles);
  EXPECT_EQ(result.files.back().folder, "/FULL");
  EXPECT_TRUE(result.truncated);
  EXPECT_EQ(result.scanned_bytes, 0);
}

TEST(NameSearch, ACancelFinishesTheFolderAtHandAndKeepsTheFilesWithTheirPreviews) {
  SearchedVolume volume(FsType::Fat12, 200);
  volume.put_root(deleted_slot("AA.PNG", kData, 50) + fat_slot("LATER      ", kDirectoryAttribute, 10, 0) +
                  deleted_slot("AC.PNG", kData + 1, 50));
  volume.put(kData, png_file(50));
  volume.put(kData + 1, png_file(50));
  volume.put(10, deleted_slot("AB.PNG", kData, 50));
  volume.system.intercept = [&](const Operation& next) {
    if (next.offset == volume.layout.offset_of(kData)) volume.cancel = true;
    return next.length;
  };
  const FindResult result = must(volume.search());
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.scanned_bytes, 0);
  std::vector<std::string> found;
  for (const DeletedFile& file : result.files) found.push_back(file.name + " " + file.preview.value_or("-"));
  EXPECT_THAT(found, ElementsAre("_A.PNG p1.png", "_C.PNG p2.png"));
}

}  // namespace
}  // namespace morvane::test
