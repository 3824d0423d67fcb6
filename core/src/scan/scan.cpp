#include "core/scan/scan.h"

#include "core/scan/file_kinds.h"
#include "core/volume/clusters.h"
#include "core/volume/free_map.h"

namespace morvane {
namespace {

constexpr std::uint64_t kSampleSize = 256 * kMiB;
constexpr std::uint64_t kSampleUnitSize = kMiB;

/// Which free clusters are read: counted in units, the first unit and then every `stride`-th.
struct Sample {
  std::uint64_t unit;
  std::uint64_t stride;

  [[nodiscard]] bool takes(std::uint64_t free_position) const { return free_position / unit % stride == 0; }
};

struct Tally {
  std::uint64_t empty = 0;
  std::uint64_t data = 0;
  std::uint64_t text = 0;
  std::map<std::string_view, std::uint64_t> file_starts;

  [[nodiscard]] std::uint64_t clusters() const { return empty + data; }

  /// What `count` of the clusters read stand for among all `free_bytes`.
  [[nodiscard]] std::uint64_t estimate(std::uint64_t count, std::uint64_t free_bytes) const {
    if (clusters() == 0) return 0;
    return static_cast<std::uint64_t>(static_cast<double>(count) / static_cast<double>(clusters()) *
                                      static_cast<double>(free_bytes));
  }
};

Result<> classify_cluster_run(const VolumeGeometry& volume, Extent run, SectorBuffer& buffer, Tally& tally) {
  ByteView bytes = TRY(read_at(volume, volume.offset_of(run.cluster), run.count * volume.cluster_size, buffer));
  for (; !bytes.empty(); bytes = bytes.subspan(volume.cluster_size)) {
    const ByteView cluster = bytes.first(volume.cluster_size);
    if (cluster_is_empty(cluster)) {
      ++tally.empty;
      continue;
    }
    ++tally.data;
    if (const std::optional<std::string_view> label = kind_label_by_header(cluster)) {
      ++tally.file_starts[*label];
    } else if (looks_like_text(cluster)) {
      ++tally.text;
    }
  }
  return {};
}

/// Goes through the free map entry by entry and reads the sampled clusters into `tally`, in runs that fit one read.
/// A run is read once the entry that ends it is taken. The cancel flag is tested before each entry; gives whether it
/// stopped the walk, which drops the run gathered until then unread.
Result<bool> walk_free_map(const VolumeGeometry& volume, const FreeMap& map, Sample sample, const CancelFlag& cancel,
                           Tally& tally, const std::function<void()>& progress) {
  // Reading the clock costs more than taking an entry, so it is read after each read and once per so many entries.
  constexpr std::size_t kEntriesPerClockReading = 64 * 1024;
  const std::uint64_t longest = clusters_per_read(volume);
  SectorBuffer buffer;
  ProgressThrottle throttle;
  Extent run;
  std::uint64_t free_position = 0;
  for (std::size_t entry = 0; entry < map.flags.size(); ++entry) {
    if (cancel) return true;
    const bool taken = map.flags[entry] != 0 && sample.takes(free_position++);
    if (taken && run.count++ == 0) run.cluster = kFirstCluster + entry;
    const bool read = taken ? run.count == longest : run.count > 0;
    if (read) TRY(classify_cluster_run(volume, std::exchange(run, {}), buffer, tally));
    if ((read || entry % kEntriesPerClockReading == 0) && throttle.due()) progress();
  }
  if (run.count > 0) TRY(classify_cluster_run(volume, run, buffer, tally));
  return false;
}

}  // namespace

DiskResult<ScanResult> scan_free_space(platform::System& system, const std::string& device, bool full,
                                       const CancelFlag& cancel, const ProgressSink<ScanProgress>& report) {
  const Instant start = std::chrono::steady_clock::now();
  const VolumeGeometry volume = TRY(open_volume(system, device));
  const FreeMap map = TRY(free_cluster_map(volume));

  const std::uint64_t free_clusters = map.free_count();
  const std::uint64_t free_bytes = free_clusters * volume.cluster_size;
  const Sample sample{.unit = std::max<std::uint64_t>(kSampleUnitSize / volume.cluster_size, 1),
                      .stride = full || free_bytes <= kSampleSize ? 1 : divide_up(free_bytes, kSampleSize)};
  const std::uint64_t sampled_units = divide_up(divide_up(free_clusters, sample.unit), sample.stride);
  const std::uint64_t total_bytes =
      std::max<std::uint64_t>(std::min(sampled_units * sample.unit * volume.cluster_size, free_bytes), 1);

  Tally tally;
  const auto scanned_bytes = [&] { return tally.clusters() * volume.cluster_size; };
  const bool cancelled = TRY(walk_free_map(volume, map, sample, cancel, tally, [&] {
    report({scanned_bytes(), total_bytes, percent_of(scanned_bytes(), total_bytes)});
  }));

  report({scanned_bytes(), total_bytes, 100});
  return ScanResult{.file_system = volume.type,
                    .cluster_size = volume.cluster_size,
                    .free_clusters = free_clusters,
                    .free_bytes = free_bytes,
                    .scanned_bytes = scanned_bytes(),
                    .full_scan = sample.stride == 1,
                    .empty_clusters = tally.empty,
                    .data_clusters = tally.data,
                    .estimated_data_bytes = tally.estimate(tally.data, free_bytes),
                    .file_starts = {tally.file_starts.begin(), tally.file_starts.end()},
                    .text_bytes = tally.estimate(tally.text, free_bytes),
                    .cancelled = cancelled,
                    .elapsed_secs = seconds_between(start, std::chrono::steady_clock::now())};
}

}  // namespace morvane
