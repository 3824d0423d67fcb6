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

/// Cuts the sampled clusters into runs that fit one read.
class SampledRuns {
 public:
  SampledRuns(const FreeMap& map, Sample sample, std::uint64_t longest)
      : map_(map), sample_(sample), longest_(longest) {}

  std::optional<Extent> next() {
    Extent run;
    for (; cluster_ < map_.end() && run.count < longest_; ++cluster_) {
      const bool is_free = map_.is_free(cluster_);
      if (is_free && sample_.takes(free_position_)) {
        if (run.count++ == 0) run.cluster = cluster_;
      } else if (run.count > 0) {
        break;
      }
      if (is_free) ++free_position_;
    }
    return run.count > 0 ? std::optional(run) : std::nullopt;
  }

 private:
  const FreeMap& map_;
  Sample sample_;
  std::uint64_t longest_;
  Cluster cluster_ = kFirstCluster;
  std::uint64_t free_position_ = 0;
};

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
  SectorBuffer buffer;
  ProgressThrottle throttle;
  SampledRuns runs(map, sample, clusters_per_read(volume));
  const auto scanned_bytes = [&] { return tally.clusters() * volume.cluster_size; };
  bool cancelled = cancel;
  for (std::optional<Extent> run = runs.next(); run && !cancelled;) {
    if (throttle.due()) report({scanned_bytes(), total_bytes, percent_of(scanned_bytes(), total_bytes)});
    TRY(classify_cluster_run(volume, *run, buffer, tally));
    run = runs.next();
    cancelled = run && cancel;
  }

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
