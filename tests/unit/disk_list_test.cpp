#include "core/volume/disk_list.h"

#include <gmock/gmock.h>

#include "support/test_system.h"

namespace morvane::test {
namespace {

class KnownSpace : public TestSystem {
 public:
  std::optional<platform::VolumeSpace> volume_space(const std::string& /*path*/) override { return space; }

  std::optional<platform::VolumeSpace> space;
};

platform::PlatformDisk disk(std::string mount, std::string file_system, std::string name = "", bool removable = false) {
  return {.name = std::move(name),
          .file_system = std::move(file_system),
          .mount_point = std::move(mount),
          .total_bytes = 1000,
          .available_bytes = 300,
          .removable = removable};
}

TEST(DiskList, ShowsEachUsableDiskOnceAndInOrder) {
  KnownSpace system;
  system.startup_mount = "X:";
  system.disks = {disk("D:", "FAT32", "\u00A0USB ", true),
                  disk("F:", "exFAT", "  "),
                  disk("F:", "NTFS", "again"),
                  disk("E:", "FUSEBLK"),
                  disk("X:", "NTFS", "System", true),
                  disk("G:", "fuse.sshfs"),
                  disk("H:", "TmpFS"),
                  disk("I:", "nfs4"),
                  {.file_system = "FAT", .mount_point = "an empty card reader"}};
  std::vector<std::string> listed;
  for (const VolumeEntry& entry : enumerate_disks(system)) {
    listed.push_back(fmt::format("{} {} {}", entry.name, entry.file_system, entry.deep_scan));
  }
  EXPECT_THAT(listed, testing::ElementsAre("System NTFS false", "E: FUSEBLK false", "F: exFAT true", "USB FAT32 true"));
}

TEST(DiskList, SizesComeFromTheVolumeOrElseFromThePlatform) {
  KnownSpace system;
  system.disks = {disk("E:", "FAT")};
  const auto expect_sizes = [&](std::string_view sizes) {
    EXPECT_EQ(write_record(enumerate_disks(system).at(0)),
              fmt::format(R"({{"name":"E:","mountPoint":"E:","fileSystem":"FAT","kind":"Unknown","removable":false,)"
                          R"("readOnly":false,"totalBytes":1000,{},"deepScan":true}})",
                          sizes));
  };
  expect_sizes(R"("availableBytes":300,"freeBytes":300,"blockSize":0,"totalBlocks":0,"freeBlocks":0)");
  system.space = {.cluster_size = 8, .total_clusters = 9, .free_clusters = UINT64_MAX / 4, .available_clusters = 2};
  expect_sizes(R"("availableBytes":16,"freeBytes":18446744073709551615,"blockSize":8,"totalBlocks":9,)"
               R"("freeBlocks":4611686018427387903)");
}

}  // namespace
}  // namespace morvane::test
