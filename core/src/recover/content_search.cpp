#include "core/recover/content_search.h"

#include "core/recover/carve/carver.h"

namespace morvane {
namespace {

/// The first run of free clusters at or after `cluster`; empty when there is none.
Extent next_free_run(const FreeMap& map, Cluster cluster) {
  while (cluster < map.end() && !map.is_free(cluster)) ++cluster;
  Extent run{cluster, 0};
  while (map.is_free(run.cluster + run.count)) ++run.count;
  return run;
}

class ContentSearch {
 public:
  ContentSearch(const VolumeGeometry& volume, const CancelFlag& cancel, std::vector<DeletedFile>& files)
      : volume_(volume), files_(files), claimed_(kFirstCluster + volume.cluster_count), reader_(volume, cancel) {
    for (const DeletedFile& file : files) {
      for (const auto& [cluster, count] : file.extents) {
        std::fill_n(claimed_.begin() + static_cast<std::ptrdiff_t>(cluster), count, true);
      }
    }
  }

  /// Looks at one batch from the start of `rest`, the rest of a free run, but no further than the first file in it.
  /// Gives how many clusters that has dealt with.
  Result<std::uint64_t> step(Extent rest) {
    reader_.enter(rest);
    const std::uint64_t count =
        TRY(reader_.batch_from(rest.cluster, clusters_per_read(volume_))).size() / volume_.cluster_size;
    for (std::uint64_t done = 0; done < count; ++done) {
      const Cluster cluster = rest.cluster + done;
      if (claimed_[cluster]) continue;
      const std::optional<CarvedFile> file = carver_.carve_at_cluster(volume_.offset_of(cluster));
      if (reader_.interrupted()) return done;
      if (file) return done + add(*file, cluster).count;
    }
    return count;
  }

 private:
  Extent add(const CarvedFile& file, Cluster first) {
    const Extent extent{first, divide_up(file.size, volume_.cluster_size)};
    files_.push_back({.name = fmt::format("Recovered {:04}.{}", ++carved_, file.extension),
                      .size = file.size,
                      .kind = std::string(file.kind),
                      .found_by = FoundBy::Content,
                      .chance = Chance::Good,
                      .extents = {extent}});
    return extent;
  }

  const VolumeGeometry& volume_;
  std::vector<DeletedFile>& files_;
  /// By cluster number: whether it belongs to a file that was found by its name.
  std::vector<bool> claimed_;
  RunReader reader_;
  Carver carver_{reader_};
  std::uint32_t carved_ = 0;
};

}  // namespace

Result<> find_deleted_by_content(const VolumeGeometry& volume, const FreeMap& map, const CancelFlag& cancel,
                                 FindResult& result, const std::function<void()>& advanced) {
  ContentSearch search(volume, cancel, result.files);
  for (Extent rest = next_free_run(map, kFirstCluster); rest.count > 0;) {
    result.cancelled = cancel;
    result.truncated = !result.cancelled && result.files.size() >= kMostFoundFiles;
    if (result.cancelled || result.truncated) break;

    const std::uint64_t done = TRY(search.step(rest));
    result.scanned_bytes += done * volume.cluster_size;
    advanced();
    rest = done < rest.count ? Extent{rest.cluster + done, rest.count - done} : next_free_run(map, rest.cluster + done);
  }
  return {};
}

}  // namespace morvane
