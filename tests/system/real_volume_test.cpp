/*
 * Reads volumes that other programs wrote, using the engine's own readers, and compares the two
 * views. Reader opens a volume, loads its FAT and its map of free clusters, and checks entries for
 * flags, time, content and clusters. The FAT tests work on unmounted images and take fsck.fat as
 * the second opinion on the layout. The exFAT test needs a mount, hence the sandbox, and compares
 * with the space that the system reports. Both write the same two photos, which expect_the_photos
 * looks for.
 */
#include <gmock/gmock.h>

#include "core/volume/clusters.h"
#include "core/volume/directory.h"
#include "core/volume/free_map.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"

namespace morvane::test {
namespace {

// 42 UTF-16 units long, so it is spread over four name entries on FAT, which hold 13 each, and
// over three on exFAT, which hold 15.
constexpr const char* kLongName = "Ein sehr langer Name mit Größe und 写真.jpeg";

/// Reads a volume with nothing but the engine's readers.
struct Reader {
  explicit Reader(const std::string& device)
      : volume(must(open_volume(system, device))), fat(must(load_fat(volume))), map(must(free_cluster_map(volume))) {}

  std::vector<DirEntry> list(const DirEntry& folder) const {
    const auto extents = clusters_to_extents(live_directory_clusters(volume, fat, folder));
    return read_dir_entries(volume.type, must(read_clusters(volume, extents, kLargestDirectory)));
  }

  std::vector<DirEntry> list_root() const {
    // A root without a fixed size is a chain of clusters like other folders, as on FAT32 and
    // exFAT. On FAT12 and FAT16 it is an area of its own outside the clusters.
    if (volume.root_size == 0) return list({.first_cluster = volume.root_cluster});
    return read_dir_entries(volume.type, must(read_at(volume, volume.root_offset, volume.root_size)));
  }

  // The size gives the count, rounded up: 9'000 bytes in clusters of 4096 are 3. Deleting frees a
  // file's chain in the FAT, so a deleted file is taken to lie in one piece. A live chain may run
  // one cluster over, so that one that is too long fails the count in expect_file instead of being
  // cut to fit.
  std::vector<Cluster> clusters_of(const DirEntry& file) const {
    const std::uint64_t count = divide_up(file.size, volume.cluster_size);
    return file.contiguous || file.deleted ? contiguous_clusters(file.first_cluster, file.first_cluster + count)
                                           : follow_cluster_chain(fat, file.first_cluster, count + 1);
  }

  void expect_file(const DirEntry& file, bool deleted, const std::string& content) const {
    SCOPED_TRACE(file.name);
    const std::vector<Cluster> clusters = clusters_of(file);
    EXPECT_EQ(file.deleted, deleted);
    EXPECT_EQ(file.modified, (Timestamp{"2024-05-01 14:32", kModified}));
    EXPECT_EQ(clusters.size(), divide_up(content.size(), volume.cluster_size));
    EXPECT_TRUE(as_text(must(read_clusters(volume, clusters_to_extents(clusters), file.size))) == content);
    // The map has to agree with the entry: a deleted file's clusters are free and a live one's are
    // taken.
    for (const Cluster cluster : clusters) EXPECT_EQ(map.is_free(cluster), deleted) << cluster;
  }

  /// What both tests below write: a folder with a live and a deleted file.
  void expect_the_photos() const {
    const DirEntry folder = named("Fotos ü", list_root());
    EXPECT_TRUE(folder.is_directory);
    expect_file(named(kLongName, list(folder)), false, noise(70'000, 1));
    expect_file(named("gelöschtes Bild.png", list(folder)), true, noise(9'000, 2));
  }

  // Returns a copy, since callers pass lists that are gone after the call.
  static DirEntry named(const std::string& name, const std::vector<DirEntry>& entries) {
    const auto entry = std::ranges::find(entries, name, &DirEntry::name);
    if (entry == entries.end()) give_up("no entry is named " + name);
    return *entry;
  }

  // Members are initialised in this order, whatever the constructor lists: the volume needs the
  // system, and the FAT and the map need the volume.
  platform::System system;
  VolumeGeometry volume;
  FatTable fat;
  FreeMap map;
};

TEST(RealFat, ReadsWhatMkfsAndMtoolsWrote) {
  for (const FsType type : {FsType::Fat12, FsType::Fat16, FsType::Fat32}) {
    for (const std::uint64_t sector_size : {512, 4096}) {
      SCOPED_TRACE(fmt::format("{} with sectors of {}", enum_text(type), sector_size));
      const Image image(type, sector_size);
      image.mtools({"mmd", "::/Fotos ü"});
      image.put(fmt::format("/Fotos ü/{}", kLongName), noise(70'000, 1), kModified);
      image.put("/Fotos ü/gelöschtes Bild.png", noise(9'000, 2), kModified);
      image.put("/readme.txt", "short", kModified);
      // This name fits a short entry alone. Deleting overwrites the first byte of that entry, so
      // the file is found below as "_EPORT.TXT", while the deleted photo keeps its full name in
      // its long entries.
      image.put("/REPORT.TXT", "gone", kModified);
      image.mtools({"mdel", "::/Fotos ü/gelöschtes Bild.png", "::/REPORT.TXT"});

      const Reader reader(image.path());
      const VolumeGeometry& volume = reader.volume;
      EXPECT_EQ(volume.type, type);
      // With -n the check leaves the image as it is, and -v prints the layout. The space before
      // the numbers below keeps a longer number from matching by its last digits.
      const std::string fsck = tool({"fsck.fat", "-nv", image.path()});
      for (const std::string& line :
           {fmt::format(" {} bytes per logical sector", volume.sector_size),
            fmt::format(" {} bytes per cluster", volume.cluster_size),
            fmt::format("First FAT starts at byte {} ", volume.fat_offset),
            fmt::format("Data area starts at byte {} ", volume.data_offset),
            fmt::format(" {}/{} clusters", volume.cluster_count - reader.map.free_count(), volume.cluster_count)}) {
        EXPECT_THAT(fsck, testing::HasSubstr(line));
      }
      reader.expect_the_photos();
      reader.expect_file(Reader::named("readme.txt", reader.list_root()), false, "short");
      reader.expect_file(Reader::named("_EPORT.TXT", reader.list_root()), true, "gone");
    }
  }
}

TEST(RealFat, ReadsAFat32LayoutWithFewClustersAsFat32) {
  // 64 MiB in clusters of 8 × 512 bytes make fewer than 16384 clusters, which by count alone would
  // be FAT16. The type has to come from the layout.
  const Image image(64 * kMiB, {"mkfs.fat", "-F32", "-s8", "-n", "FEW"});
  const Reader reader(image.path());
  EXPECT_LT(reader.volume.cluster_count, 65525);
  EXPECT_EQ(reader.volume.type, FsType::Fat32);
  // Only the root folder takes a cluster. Its first entry is the label, which is checked next.
  EXPECT_EQ(reader.map.free_count(), reader.volume.cluster_count - 1);
  EXPECT_TRUE(
      has_bytes_at(must(read_at(reader.volume, reader.volume.offset_of(reader.volume.root_cluster), 3)), 0, "FEW"));
}

TEST(RealNtfs, IsRefusedAsUnsupported) {
  platform::System system;
  const Image image(4 * kMiB, {"mkntfs", "--fast", "--force"});
  EXPECT_EQ(failure_of(open_volume(system, image.path())), kUnsupportedVolume);
}

using RealExfat = SandboxTest;

TEST_F(RealExfat, ReadsWhatAMountHasJustWritten) {
  for (const std::uint64_t sector_size : {512, 4096}) {
    SCOPED_TRACE(sector_size);
    const Image image(FsType::ExFat, sector_size);
    const LoopMount stick(image);
    const std::uint64_t free_at_first = Reader(stick.device()).map.free_count();
    const std::string live = stick / fmt::format("Fotos ü/{}", kLongName);
    const std::string deleted = stick / "Fotos ü/gelöschtes Bild.png";
    // Growing past another file's clusters makes the live one a real chain.
    put_file(live, "start");
    put_file(deleted, noise(9'000, 2));
    put_file(stick / "source", noise(70'000, 1));
    // Without notrunc, dd would empty the file first and it could be laid out anew in one piece.
    // This way its first cluster stays and the rest has to go behind the other file, which the
    // check of contiguous confirms.
    tool({"dd", "conv=notrunc", "if=" + stick / "source", "of=" + live});
    tool({"touch", "--date", fmt::format("@{}", kModified), live, deleted});
    tool({"rm", deleted});

    const Reader reader(stick.device());
    const platform::VolumeSpace space = must(platform::System().volume_space(stick.path()));
    EXPECT_EQ(reader.volume.type, FsType::ExFat);
    EXPECT_EQ(reader.volume.sector_size, sector_size);
    EXPECT_EQ(reader.volume.cluster_size, space.cluster_size);
    EXPECT_EQ(reader.map.free_count(), space.free_clusters);
    EXPECT_LT(reader.map.free_count(), free_at_first);
    EXPECT_FALSE(Reader::named(kLongName, reader.list(Reader::named("Fotos ü", reader.list_root()))).contiguous);
    reader.expect_the_photos();
  }
}

}  // namespace
}  // namespace morvane::test
