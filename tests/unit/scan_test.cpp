#include "core/scan/scan.h"

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/made_volume.h"
#include "support/results.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

class Scan : public testing::Test {
 protected:
  DiskResult<ScanResult> scan(bool full) {
    progress.clear();
    DiskResult<ScanResult> result =
        scan_free_space(system, "disk", full, cancel, [&](const ScanProgress& record) { progress.push_back(record); });
    if (result) result->elapsed_secs = 0;
    return result;
  }

  TestSystem system;
  CancelFlag cancel = false;
  std::vector<ScanProgress> progress;
};

TEST_F(Scan, CountsWhatTheFreeClustersHoldAndNothingElse) {
  MadeVolume made(FsType::Fat12, 9);
  made.put(2, "\xFF\xD8\xFF");
  made.put(3, "\xFF\xD8\xFF");
  made.use(3);
  made.put(4, "%PDF-1.7 is text too, but counts as a file");
  made.put(5, "a line of plain text");
  made.put(6, noise(512));
  made.put(7, std::string(512, '\xFF'));
  system.images["disk"] = made.image;

  EXPECT_EQ(
      write_record(must(scan(false))),
      R"({"fileSystem":"FAT12","clusterSize":512,"freeClusters":8,"freeBytes":4096,"scannedBytes":4096,)"
      R"("fullScan":true,"emptyClusters":4,"dataClusters":4,"estimatedDataBytes":2048,)"
      R"j("fileStarts":{"PDF document":1,"Photo (JPEG)":1},"textBytes":512,"cancelled":false,"elapsedSecs":0.0})j");
  EXPECT_EQ(write_record(progress.front()), R"({"scannedBytes":0,"totalBytes":4096,"percent":0.0})");
  EXPECT_EQ(write_record(progress.back()), R"({"scannedBytes":4096,"totalBytes":4096,"percent":100.0})");

  for (Cluster cluster = 2; cluster <= 10; ++cluster) made.use(cluster);
  system.images["disk"] = made.image;
  EXPECT_EQ(must(scan(true)).estimated_data_bytes, 0);
  EXPECT_EQ(write_record(progress),
            R"([{"scannedBytes":0,"totalBytes":1,"percent":0.0},{"scannedBytes":0,"totalBytes":1,"percent":100.0}])");
}

TEST_F(Scan, BeyondItsSampleSizeAQuickScanReadsEveryOtherMiBOfFreeClusters) {
  constexpr std::uint64_t kCluster = 64 * kKiB;
  MadeVolume made(FsType::Fat16, 4098, kCluster, 4096);
  made.use(3);
  made.put(18, "the last cluster of the first unit");
  made.put(19, "ID3: the first one of the second");
  system.images["disk"] = std::move(made.image);

  const ScanResult quick = must(scan(false));
  EXPECT_FALSE(quick.full_scan);
  EXPECT_EQ(quick.scanned_bytes, 128 * kMiB + kCluster);
  EXPECT_EQ(progress.back().total_bytes, 129 * kMiB);
  EXPECT_THAT(quick.file_starts, testing::IsEmpty());
  EXPECT_EQ(quick.text_bytes, 4097 * kCluster / 2049);

  const ScanResult full = must(scan(true));
  EXPECT_EQ(full.scanned_bytes, 4097 * kCluster);
  EXPECT_EQ(full.estimated_data_bytes, 2 * kCluster);

  put_le(system.images["disk"], made.layout.fat_offset + 8, 2, 0xFFFF);
  EXPECT_TRUE(must(scan(false)).full_scan) << "with exactly 256 MiB free";
}

TEST_F(Scan, ACancelKeepsTheCountsSoFarAndAReadErrorDropsThem) {
  MadeVolume made(FsType::Fat12, 160, 64 * kKiB);
  system.images["disk"] = made.image;
  const auto at_the_read_of = [&](std::uint64_t mib, const std::function<Result<>()>& event) {
    system.intercept = [&made, mib, event](const Operation& next) -> Result<std::size_t> {
      if (next.offset == made.layout.data_offset + mib * kMiB) TRY(event());
      return next.length;
    };
    cancel = false;
    return scan(true);
  };
  const auto stop = [&] {
    cancel = true;
    return Result<>();
  };

  EXPECT_EQ(failure_of(at_the_read_of(4, [] { return fail("Bad sector"); })), "Error while scanning: Bad sector");
  EXPECT_LT(progress.back().percent, 100);

  const ScanResult stopped = must(at_the_read_of(4, stop));
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_EQ(stopped.scanned_bytes, 8 * kMiB);
  EXPECT_EQ(progress.back().percent, 100);

  // The last run is read after the walk has taken its last entry, so nothing is left to stop.
  EXPECT_FALSE(must(at_the_read_of(8, stop)).cancelled);
  // With clusters in use after it the walk goes on, and stops there.
  made.use(160);
  made.use(161);
  system.images["disk"] = made.image;
  const ScanResult late = must(at_the_read_of(8, stop));
  EXPECT_TRUE(late.cancelled);
  EXPECT_EQ(late.scanned_bytes, 158 * 64 * kKiB);

  // The first record comes after the first entry, so a stop there drops the run begun with it unread.
  system.intercept = [](const Operation& next) { return next.length; };
  cancel = false;
  const ScanResult first =
      must(scan_free_space(system, "disk", true, cancel, [&](const ScanProgress&) { cancel = true; }));
  EXPECT_TRUE(first.cancelled);
  EXPECT_EQ(first.scanned_bytes, 0);
}

TEST(ProgressThrottle, LetsOneReportThroughEvery250Milliseconds) {
  Instant now;
  ProgressThrottle throttle([&] { return now; });
  std::string due;
  for (const int milliseconds : {0, 249, 1, 100, 149, 1000, 0}) {
    now += std::chrono::milliseconds(milliseconds);
    due += throttle.due() ? 'x' : '-';
  }
  EXPECT_EQ(due, "x-x--x-");
}

}  // namespace
}  // namespace morvane::test
