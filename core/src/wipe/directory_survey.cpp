#include "core/wipe/directory_survey.h"

#include <map>
#include <set>

#include "core/volume/clusters.h"
#include "core/volume/directory.h"
#include "core/volume/free_map.h"

namespace morvane {
namespace {

/// The most that exFAT allows. No live file may go unseen, so the survey reads further than the other walks.
constexpr std::uint64_t kLargestPossibleDirectory = 256 * kMiB;

std::unexpected<DiskError> needs_repair() {
  return DiskError::text("The disk is damaged and needs repair, so the names of deleted files were not removed.");
}

std::vector<Region> directory_regions(const VolumeGeometry& volume, std::span<const Cluster> clusters) {
  std::vector<Region> regions;
  for (const Extent& run : clusters_to_extents(clusters)) {
    regions.push_back({volume.offset_of(run.cluster), run.count * volume.cluster_size});
  }
  return regions;
}

/// Where an entry says that its data lies.
struct Allocation {
  Cluster first;
  std::uint64_t clusters;
  bool contiguous;

  bool operator==(const Allocation&) const = default;
};

class Survey {
 public:
  Survey(const VolumeGeometry& volume, FatTable fat, FreeMap bitmap)
      : volume_(volume), fat_(std::move(fat)), bitmap_(std::move(bitmap)) {}

  DiskResult<> run(const std::function<void(const LiveDirectory&, Bytes)>& visit) {
    if (volume_.root_size != 0) {
      pending_.push_back({.regions = {{volume_.root_offset, volume_.root_size}}});
    } else {
      TRY(add_directory({.first_cluster = volume_.root_cluster}, 0));
    }
    while (!pending_.empty()) {
      const LiveDirectory directory = std::move(pending_.back());
      pending_.pop_back();
      Bytes content = TRY(read_directory(volume_, directory));
      TRY(add_entries(read_dir_entries(volume_.type, content), directory.depth + 1));
      if (volume_.type == FsType::ExFat) TRY(add_entries(read_exfat_system_entries(content), directory.depth + 1));
      visit(directory, std::move(content));
    }
    for (const Allocation& file : files_) {
      if (reaches_a_directory(file)) return needs_repair();
    }
    return {};
  }

 private:
  [[nodiscard]] Allocation allocation_of(const DirEntry& entry) const {
    return {entry.first_cluster, divide_up(entry.size, volume_.cluster_size), entry.contiguous};
  }

  [[nodiscard]] bool is_free(Cluster cluster) const {
    return volume_.type == FsType::ExFat ? bitmap_.is_free(cluster) : fat_.entries[cluster] == 0;
  }

  DiskResult<> add_entries(const std::vector<DirEntry>& entries, unsigned depth) {
    for (const DirEntry& entry : entries) {
      if (entry.deleted || entry.first_cluster == 0) continue;
      if (!entry.is_directory) {
        files_.push_back(allocation_of(entry));
      } else if (entry.name != "." && entry.name != "..") {
        TRY(add_directory(entry, depth));
      }
    }
    return {};
  }

  DiskResult<> add_directory(const DirEntry& entry, unsigned depth) {
    if (!volume_.holds(entry.first_cluster)) return needs_repair();
    // A second way to the same directory does no harm, as long as both mean the same clusters.
    const auto [known, is_new] = directories_.emplace(entry.first_cluster, allocation_of(entry));
    if (!is_new) return known->second == allocation_of(entry) ? DiskResult<>() : needs_repair();

    const std::vector<Cluster> clusters = live_directory_clusters(volume_, fat_, entry, kLargestPossibleDirectory);
    for (const Cluster cluster : clusters) {
      if (!volume_.holds(cluster) || is_free(cluster) || !directory_clusters_.insert(cluster).second) {
        return needs_repair();
      }
    }
    const std::uint32_t after_last = fat_.entries[clusters.back()];
    const bool breaks_off = after_last <= fat_.limit && !volume_.holds(after_last);
    if (!entry.contiguous && breaks_off) return needs_repair();
    pending_.push_back({directory_regions(volume_, clusters), depth});
    return {};
  }

  [[nodiscard]] bool run_reaches_a_directory(Cluster first, std::uint64_t count) const {
    const auto next = directory_clusters_.lower_bound(first);
    return next != directory_clusters_.end() && *next - first < count;
  }

  /// Follows a chain to its end whatever the size says, but no cluster twice, however many files share it.
  bool reaches_a_directory(Allocation file) {
    if (file.contiguous) return run_reaches_a_directory(file.first, file.clusters);
    for (Cluster cluster = file.first; volume_.holds(cluster) && followed_.insert(cluster);) {
      if (directory_clusters_.contains(cluster)) return true;
      // Where the FAT says nothing, the rest of the data most likely lies right behind.
      if (fat_.entries[cluster] == 0) return run_reaches_a_directory(cluster, file.clusters);
      cluster = fat_.entries[cluster];
      if (file.clusters > 0) --file.clusters;
    }
    return false;
  }

  const VolumeGeometry& volume_;
  FatTable fat_;
  /// Only on exFAT.
  FreeMap bitmap_;
  std::vector<LiveDirectory> pending_;
  /// By their first clusters.
  std::map<Cluster, Allocation> directories_;
  std::set<Cluster> directory_clusters_;
  std::vector<Allocation> files_;
  ClusterSet followed_;
};

}  // namespace

Result<Bytes> read_directory(const VolumeGeometry& volume, const LiveDirectory& directory) {
  Bytes content;
  SectorBuffer buffer;
  for (const Region& region : directory.regions) {
    const ByteView piece = TRY(read_at(volume, region.offset, region.length, buffer));
    content.insert(content.end(), piece.begin(), piece.end());
  }
  return content;
}

DiskResult<> survey_directories(const VolumeGeometry& volume,
                                const std::function<void(const LiveDirectory&, Bytes content)>& visit) {
  FatTable fat = TRY(load_fat(volume));
  FreeMap bitmap = volume.type == FsType::ExFat ? TRY(free_cluster_map(volume)) : FreeMap();
  return Survey(volume, std::move(fat), std::move(bitmap)).run(visit);
}

}  // namespace morvane
