/*
 * Measures the search for deleted files and their recovery, mostly on exFAT images whose free
 * space is filled with a repeated piece: photos, hostile clusters or noise. FreeSpace finds the
 * free run of a new image, writes into it directly and offers a plain read of the same bytes to
 * compare with. An intercept on its test system counts or delays the operations of a search. The
 * memory benchmark instead runs the program as a process of its own on a FAT32 image.
 */
#include <fstream>

#include "core/recover/copy.h"
#include "core/recover/search.h"
#include "core/volume/free_map.h"
#include "measure.h"
#include "rig/volumes.h"
#include "support/sample_files.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

const CancelFlag kNeverCancelled = false;

/// An exFAT image whose free space is one run of a little more than `size` bytes.
struct FreeSpace {
  // The extra hundredth and 4 MiB leave room for the structures of the file system, so that at
  // least about `size` bytes stay free.
  FreeSpace(std::uint64_t size, std::uint64_t cluster_size)
      : image(size + size / 100 + 4 * kMiB, {"mkfs.exfat", "-c", std::to_string(cluster_size)}) {
    const VolumeGeometry volume = must(open_volume(system, image.path()));
    const FreeMap map = must(free_cluster_map(volume));
    // This takes the free clusters to be the last ones, behind all that mkfs.exfat has allocated:
    // with an end of 1,000 and 900 free, the run starts at cluster 100.
    run = {map.end() - map.free_count(), map.free_count()};
    offset = volume.offset_of(run.cluster);
    bytes = run.count * cluster_size;
  }

  /// Writes `piece` again and again, as often as it fits whole.
  void fill(const std::string& piece) const {
    std::fstream file(image.path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    std::string pieces;
    while (pieces.size() < 64 * kKiB) pieces += piece;
    // `piece` must not be empty. With 250 KiB free and a piece of 48 KiB, five pieces fit, which
    // is 240 KiB. The buffer holds two of them, so the writes are 96, 96 and 48 KiB and no piece
    // is cut.
    std::uint64_t left = bytes / piece.size() * piece.size();
    for (; left > 0; left -= std::min(left, pieces.size())) file << std::string_view(pieces).substr(0, left);
    if (!file.flush()) give_up("the image could not be filled");
  }

  FindResult search(const CancelFlag& cancel = kNeverCancelled) {
    return must(find_deleted_files(system, image.path(), previews.path(), cancel, [](const FindProgress&) {}));
  }

  [[nodiscard]] double plain_read() const { return plain_read_seconds(image.path(), offset, bytes); }

  TestSystem system;
  Image image;
  TempFolder previews;
  Extent run;
  std::uint64_t offset = 0;
  std::uint64_t bytes = 0;
};

TEST_F(Bench, SearchAmongSmallPhotos) {
  FreeSpace space(2 * kGiB, 4 * kKiB);
  // As in real image data, every FF is followed by 00.
  std::string data = noise(260'000);
  // The bound ends the loop at npos and also at an FF in the last byte, so that i + 1 stays inside
  // the data.
  for (std::size_t i = data.find('\xFF'); i < data.size() - 1; i = data.find('\xFF', i + 1)) data[i + 1] = 0;
  std::string photo = jpeg_file(data.size() + 100).replace(50, data.size(), data);
  // Zeros pad the photo to whole clusters, so every copy begins at a cluster. A run of 528,000
  // clusters gives 66 clusters or 270,336 bytes a photo.
  photo.resize(space.run.count / 8000 * 4 * kKiB);
  space.fill(photo);

  std::uint64_t bytes_read = 0;
  space.system.intercept = [&](const Operation& next) {
    if (next.kind == Operation::Kind::Read) bytes_read += next.length;
    return next.length;
  };
  ASSERT_EQ(space.search().files.size(), space.bytes / photo.size());
  // The count has to be used before the timed searches below, which pass through the same
  // intercept and add to it.
  report_at_most("Bytes read by the search among 8,000 photos, to the free bytes",
                 static_cast<double>(bytes_read) / static_cast<double>(space.bytes), 2);
  report_at_most("Search among 8,000 photos, to a plain read",
                 best_seconds([&] { space.search(); }) / space.plain_read(), 3);
}

TEST_F(Bench, SearchOfHostileFreeSpace) {
  const auto measure = [](const HostileCluster& cluster) {
    FreeSpace space(kGiB, cluster.content.size());
    space.fill(cluster.content);
    const double seconds = best_seconds([&] { EXPECT_TRUE(space.search().files.empty()); }, 2);
    report_at_most(
        fmt::format("Search of {} in clusters of {} bytes, to a plain read", cluster.name, cluster.content.size()),
        seconds / space.plain_read(), 30);
  };
  // The smallest clusters make the most file starts.
  for (const HostileCluster& cluster : hostile_clusters(512)) measure(cluster);
  // These cost a read for each link. In the smallest clusters that is still linear, but slower than the target.
  measure(interleaved_chains(4 * kKiB));
}

TEST_F(Bench, CancelOfASearchOnASlowDevice) {
  constexpr std::size_t kClusterSize = 4096;
  constexpr std::uint64_t kBytesPerMicrosecond = 20;
  FreeSpace space(kGiB, kClusterSize);
  double slowest = 0;
  for (const auto& [name, cluster] : hostile_clusters(kClusterSize)) {
    space.fill(cluster);
    CancelFlag cancel = false;
    Instant cancelled_at;
    // This replaces the intercept of the round before, whose captured flag and time are gone. The
    // exchange returns the old value, so the time is taken once, by the first operation past the
    // mark. That happens before the sleep, so the delay of that operation counts towards the
    // cancel.
    space.system.intercept = [&](const Operation& next) {
      // By then a carver is far ahead of the first batch.
      if (next.offset > space.offset + 6 * kMiB && !cancel.exchange(true))
        cancelled_at = std::chrono::steady_clock::now();
      // At 20 bytes per microsecond, a read of 1 MiB waits about 52 ms.
      std::this_thread::sleep_for(std::chrono::microseconds(next.length / kBytesPerMicrosecond));
      return next.length;
    };
    // If the search ended without a cancel, `cancelled_at` would still be the epoch of the clock
    // and the figure below would mean nothing.
    EXPECT_TRUE(space.search(cancel).cancelled) << name;
    slowest = std::max(slowest, seconds_between(cancelled_at, std::chrono::steady_clock::now()));
  }
  report_at_most("Slowest cancel in hostile free space at 20 MB/s, to one second", slowest, 1);
}

TEST_F(Bench, MemoryOfASearchOfEightMillionClusters) {
  // One sector of 512 bytes per cluster divides 4 GiB into some 8 million clusters.
  const Image image(4 * kGiB, {"mkfs.fat", "-F", "32", "-s", "1"});
  platform::System system;
  const VolumeGeometry volume = must(open_volume(system, image.path()));
  {
    // As many files as a search takes, at the very end.
    std::fstream file(image.path(), std::ios::in | std::ios::out | std::ios::binary);
    // One file per cluster fills the image to its last cluster: with 1,000 clusters and 10 files,
    // they would take kFirstCluster + 990 to kFirstCluster + 999.
    file.seekp(static_cast<std::streamoff>(volume.offset_of(kFirstCluster + volume.cluster_count - kMostFoundFiles)));
    for (std::size_t i = 0; i < kMostFoundFiles; ++i) file << jpeg_file(volume.cluster_size);
  }
  // The stream is closed by now, so the separate process below sees all that was written.
  const TempFolder work;
  // A process of its own keeps the memory of this test out of the peak, which time writes in KiB.
  tool({"time", "--format=%M", "--output", work / "peak", built("morvane"), "--find-deleted", image.path(), work.path(),
        work / "previews"});
  ASSERT_EQ(member<FindResult>(must(Json::parse(get_file(work / "result.json"))), "result").files.size(),
            kMostFoundFiles);
  report_at_most("Peak memory of a search, to 6 bytes per cluster and 96 MiB",
                 std::stod(get_file(work / "peak")) * kKiB / static_cast<double>(6 * volume.cluster_count + 96 * kMiB),
                 1);
}

TEST_F(Bench, RecoveryOfOneGibibyte) {
  constexpr std::uint64_t kFileSize = 8 * kMiB;
  FreeSpace space(kGiB, 4 * kKiB);
  space.fill(noise(kFileSize));
  RecoverJob job;
  // The 128 files of 2,048 clusters lie end to end from the start of the run, so they cover the
  // same 1 GiB that dd copies below as 256 blocks of 4 MiB. Naming them by their first cluster
  // keeps the names distinct.
  for (Extent extent{space.run.cluster, kFileSize / (4 * kKiB)}; job.files.size() < kGiB / kFileSize;
       extent.cluster += extent.count) {
    job.files.push_back({.name = fmt::format("{}.mp4", extent.cluster), .size = kFileSize, .extents = {extent}});
  }

  // In turns, and each into a fresh folder whose removal is not counted.
  double plain = std::numeric_limits<double>::infinity();
  double recovery = plain;
  for (int turn = 0; turn < 5; ++turn) {
    const TempFolder dest;
    job.dest = dest.path();
    const auto copy = [&] {
      tool({"dd", "if=" + space.image.path(), "of=" + dest / "copy", "bs=4M", fmt::format("skip={}B", space.offset),
            "count=256"});
    };
    const auto recover = [&] {
      const auto result =
          copy_deleted_files(space.system, space.image.path(), job, kNeverCancelled, [](const auto&) {});
      EXPECT_EQ(must(result).recovered_bytes, kGiB);
    };
    plain = std::min(plain, best_seconds(copy, 1));
    recovery = std::min(recovery, best_seconds(recover, 1));
  }
  report_at_most("Recovery of 1 GiB, to a plain copy", recovery / plain, 1.3);
}

}  // namespace
}  // namespace morvane::test
