#include "core/volume/volume.h"

#include <gmock/gmock.h>

#include "core/volume/clusters.h"
#include "core/volume/fat_table.h"
#include "core/volume/free_map.h"
#include "support/files.h"
#include "support/made_volume.h"
#include "support/results.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;

class Volume : public testing::Test {
 protected:
  DiskResult<VolumeGeometry> open(Bytes image) {
    system.images["disk"] = std::move(image);
    return open_volume(system, "disk");
  }

  DiskResult<FreeMap> map_of(Bytes image) { return free_cluster_map(TRY(open(std::move(image)))); }

  TestSystem system;
};

struct Patch {
  std::size_t offset;
  std::size_t width;
  std::uint64_t value;
};

Bytes patched(Bytes image, std::initializer_list<Patch> patches) {
  for (const auto& [offset, width, value] : patches) put_le(image, offset, width, value);
  return image;
}

TEST(BootSector, TypeFollowsFromTheClusterCountUnlessTheLayoutIsFat32s) {
  const auto type_with = [](std::uint64_t clusters, bool fat32_layout) {
    constexpr std::uint64_t kFatSectors = 600;
    const std::uint64_t root_entries = fat32_layout ? 0 : 16;
    const Bytes sector = patched(Bytes(512), {{11, 2, 512},
                                              {13, 1, 1},
                                              {16, 1, 1},
                                              {17, 2, root_entries},
                                              {32, 4, kFatSectors + root_entries / 16 + clusters},
                                              {fat32_layout ? 36U : 22U, 2, kFatSectors},
                                              {44, 4, 2},
                                              {510, 2, 0xAA55}});
    return must(parse_boot_sector(sector)).type;
  };
  EXPECT_EQ(type_with(4084, false), FsType::Fat12);
  EXPECT_EQ(type_with(4085, false), FsType::Fat16);
  EXPECT_EQ(type_with(65524, false), FsType::Fat16);
  EXPECT_EQ(type_with(65525, false), FsType::Fat32);
  EXPECT_EQ(type_with(100, true), FsType::Fat32);
}

TEST_F(Volume, AnImpossibleLayoutIsRefused) {
  const Bytes fat = MadeVolume(FsType::Fat12, 100).image;
  const Bytes fat32 = MadeVolume(FsType::Fat32, 100).image;
  const MadeVolume exfat(FsType::ExFat, 100);
  const std::pair<const char*, Bytes> cases[] = {
      {"no signature", patched(fat, {{510, 1, 0}})},
      {"sectors of 256", patched(fat, {{11, 2, 256}})},
      {"sectors of 1000", patched(fat, {{11, 2, 1000}})},
      {"sectors of 8192", patched(fat, {{11, 2, 8192}})},
      {"no sectors per cluster", patched(fat, {{13, 1, 0}})},
      {"3 sectors per cluster", patched(fat, {{13, 1, 3}})},
      {"no FAT", patched(fat, {{16, 1, 0}})},
      {"an empty FAT", patched(fat, {{22, 2, 0}})},
      {"no root area", patched(fat, {{17, 2, 0}})},
      {"no data area", patched(fat, {{32, 4, 41}})},
      {"more clusters than the FAT has entries", patched(fat32, {{32, 4, 1000}})},
      {"a FAT beyond the device", patched(fat32, {{32, 4, 0x0FFFFFF0}, {36, 4, 0x200000}})},
      {"a FAT32 root in cluster 0", patched(fat32, {{44, 4, 0}})},
      {"an exFAT root in cluster 0", patched(exfat.image, {{96, 4, 0}})},
      {"an exFAT root beyond the volume", patched(exfat.image, {{96, 4, 102}})},
      {"2^32 - 1 clusters", patched(exfat.image, {{92, 4, 0xFFFFFFFF}, {88, 4, 0xF0000000}})},
      {"an exFAT FAT beyond the device", patched(exfat.image, {{92, 4, 0xFFFFFFF0}, {88, 4, 0xF0000000}})},
      {"exFAT sectors of 1", patched(exfat.image, {{108, 1, 0}})},
      {"exFAT clusters of 2^72", patched(exfat.image, {{109, 1, 63}})},
      {"a bitmap of 2^60 bytes", patched(exfat.image, {{exfat.root_offset() + 24, 8, std::uint64_t{1} << 60}})},
      {"a bitmap in cluster 0", patched(exfat.image, {{exfat.root_offset() + 20, 4, 0}})},
  };
  for (const Bytes& sound : {fat, fat32, exfat.image}) must(map_of(sound));
  for (const auto& [fault, image] : cases) EXPECT_EQ(failure_of(map_of(image)), kUnsupportedVolume) << fault;
}

TEST_F(Volume, OnlyARefusedOpenAsksForAdministratorRights) {
  const auto open_failing = [&](Operation::Kind kind, ErrorKind error) {
    system.intercept = [=](const Operation& next) -> Result<std::size_t> {
      if (next.kind == kind) return std::unexpected(Error{"No.", error});
      return next.length;
    };
    const DiskResult<VolumeGeometry> volume = open(MadeVolume(FsType::Fat12, 10).image);
    return std::pair(needs_admin(volume), failure_of(volume));
  };
  using testing::Pair;
  EXPECT_THAT(open_failing(Operation::Kind::OpenDevice, ErrorKind::PermissionDenied),
              Pair(true, "Administrator rights are needed to read disk."));
  EXPECT_THAT(open_failing(Operation::Kind::OpenDevice, ErrorKind::NotFound), Pair(false, "Error while scanning: No."));
  EXPECT_THAT(open_failing(Operation::Kind::Read, ErrorKind::PermissionDenied),
              Pair(false, "Error while scanning: No."));
}

TEST_F(Volume, ReadsAnyRangeThroughWholeSectorsAndShortReads) {
  for (const std::size_t sector : {512, 4096}) {
    SCOPED_TRACE(sector);
    // A cluster is one sector.
    MadeVolume made(FsType::Fat12, 10, sector, sector);
    const std::string content = noise(10 * sector);
    made.put(2, content);
    const VolumeGeometry volume = must(open(made.image));
    system.intercept = [sector](const Operation& next) { return std::min(next.length, sector); };

    EXPECT_EQ(as_text(must(read_at(volume, volume.data_offset + 1020, 2 * sector))), content.substr(1020, 2 * sector));
    EXPECT_EQ(failure_of(read_at(volume, volume.data_offset + content.size() - 1, 2)), "unexpected end of file");

    const Extent extents[] = {{5, 2}, {2, 3}};
    EXPECT_EQ(as_text(must(read_clusters(volume, extents, 2 * sector + 76))),
              content.substr(3 * sector, 2 * sector) + content.substr(0, 76));
    for (const Extent outside : {Extent{1, 1}, Extent{11, 2}, Extent{3, UINT64_MAX}}) {
      EXPECT_FALSE(read_clusters(volume, {&outside, 1}, 1)) << outside.cluster;
    }
    system.intercept = [](const Operation& next) { return next.length; };
  }
}

TEST_F(Volume, AChainEndsAtAnyInconsistency) {
  for (const FsType type : {FsType::Fat12, FsType::Fat16, FsType::Fat32, FsType::ExFat}) {
    SCOPED_TRACE(enum_text(type));
    MadeVolume made(type, type == FsType::Fat16 ? 5000 : 101);
    const std::pair<Cluster, std::uint32_t> links[] = {{10, 11}, {11, 7},  {7, 0xFFFFFFF8},  {20, 21},  {21, 22},
                                                       {22, 21}, {30, 31}, {31, 0xFFFFFFF7}, {40, 4000}};
    for (const auto& [cluster, next] : links) made.link(cluster, cluster == 40 && type == FsType::Fat16 ? 6000 : next);
    const FatTable fat = must(load_fat(must(open(made.image))));

    EXPECT_EQ(fat.entries.size(), made.layout.cluster_count + 2);
    EXPECT_THAT(follow_cluster_chain(fat, 10, 99), ElementsAre(10, 11, 7));
    EXPECT_THAT(follow_cluster_chain(fat, 10, 2), ElementsAre(10, 11));
    EXPECT_THAT(follow_cluster_chain(fat, 20, 99), ElementsAre(20, 21, 22));
    EXPECT_THAT(follow_cluster_chain(fat, 30, 99), ElementsAre(30, 31));
    EXPECT_THAT(follow_cluster_chain(fat, 40, 99), ElementsAre(40));
    EXPECT_THAT(follow_cluster_chain(fat, 1, 99), ElementsAre());
  }
}

TEST_F(Volume, AFat32EntrysTopBitsDoNotCountAndALargeFatIsReadToItsEnd) {
  MadeVolume made(FsType::Fat32, 200'000);
  made.link(5, 0xF0000000);
  made.use(200'001);
  const FreeMap map = must(map_of(std::move(made.image)));
  EXPECT_TRUE(map.is_free(5));
  EXPECT_TRUE(map.is_free(200'000));
  EXPECT_FALSE(map.is_free(200'001));
  EXPECT_EQ(map.free_count(), 200'000 - 2);
}

TEST_F(Volume, WhatTheExfatBitmapDoesNotCoverIsInUse) {
  MadeVolume made(FsType::ExFat, 10'000);  // The bitmap takes the clusters 3 to 5.
  const std::uint64_t entry = made.root_offset();
  const std::uint64_t link_of_3 = made.layout.fat_offset + 12;
  EXPECT_EQ(must(map_of(made.image)).free_count(), 10'000 - 4);
  EXPECT_EQ(must(map_of(patched(made.image, {{link_of_3, 4, 0}}))).free_count(), 10'000 - 4);
  EXPECT_EQ(must(map_of(patched(made.image, {{entry + 24, 8, 2}}))).free_count(), 16 - 4);
  for (const std::uint64_t end_or_loop : {0xFFFFFFFFU, 3U}) {
    EXPECT_EQ(must(map_of(patched(made.image, {{link_of_3, 4, end_or_loop}}))).free_count(), 4096 - 4);
  }
  for (const Patch ended_or_second : {Patch{entry, 1, 0}, Patch{entry + 1, 1, 1}}) {
    EXPECT_EQ(failure_of(map_of(patched(made.image, {ended_or_second}))), "exFAT allocation bitmap not found.");
  }
}

}  // namespace
}  // namespace morvane::test
