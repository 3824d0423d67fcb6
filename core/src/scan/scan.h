#pragma once

#include "base/record.h"
#include "core/progress.h"
#include "core/volume/volume.h"

namespace morvane {

struct ScanProgress {
  std::uint64_t scanned_bytes = 0;
  std::uint64_t total_bytes = 0;
  double percent = 0;

  static constexpr auto fields() {
    return std::tuple{field("scannedBytes", &ScanProgress::scanned_bytes),
                      field("totalBytes", &ScanProgress::total_bytes), field("percent", &ScanProgress::percent)};
  }
};

/// The counts are those of the clusters read; the two estimates are scaled up to the whole free space.
struct ScanResult {
  FsType file_system = FsType::Fat12;
  std::uint64_t cluster_size = 0;
  std::uint64_t free_clusters = 0;
  std::uint64_t free_bytes = 0;
  std::uint64_t scanned_bytes = 0;
  /// Every free cluster was due to be read.
  bool full_scan = false;
  std::uint64_t empty_clusters = 0;
  std::uint64_t data_clusters = 0;
  std::uint64_t estimated_data_bytes = 0;
  /// For each kind of file, how many clusters start one.
  std::map<std::string, std::uint64_t> file_starts;
  std::uint64_t text_bytes = 0;
  bool cancelled = false;
  double elapsed_secs = 0;

  static constexpr auto fields() {
    return std::tuple{field("fileSystem", &ScanResult::file_system),
                      field("clusterSize", &ScanResult::cluster_size),
                      field("freeClusters", &ScanResult::free_clusters),
                      field("freeBytes", &ScanResult::free_bytes),
                      field("scannedBytes", &ScanResult::scanned_bytes),
                      field("fullScan", &ScanResult::full_scan),
                      field("emptyClusters", &ScanResult::empty_clusters),
                      field("dataClusters", &ScanResult::data_clusters),
                      field("estimatedDataBytes", &ScanResult::estimated_data_bytes),
                      field("fileStarts", &ScanResult::file_starts),
                      field("textBytes", &ScanResult::text_bytes),
                      field("cancelled", &ScanResult::cancelled),
                      field("elapsedSecs", &ScanResult::elapsed_secs)};
  }
};

/// Estimates how much deleted data the free space of a volume still holds. Unless `full` is set it reads a sample
/// of at most 256 MiB, spread evenly over the free space. A cancelled scan gives the counts so far.
DiskResult<ScanResult> scan_free_space(platform::System& system, const std::string& device, bool full,
                                       const CancelFlag& cancel, const ProgressSink<ScanProgress>& report);

}  // namespace morvane
