#include "core/recover/name_search.h"

#include "core/scan/file_kinds.h"
#include "core/volume/directory.h"

namespace morvane {
namespace {

/// What operating systems keep for themselves, and nobody misses.
bool is_skipped(std::string_view name) {
  constexpr std::string_view kNames[] = {".",
                                         "..",
                                         ".apdisk",
                                         ".DS_Store",
                                         ".fseventsd",
                                         ".Spotlight-V100",
                                         ".TemporaryItems",
                                         "System Volume Information"};
  return name.starts_with("._") || std::ranges::count(kNames, name) > 0;
}

Chance chance_of(std::uint64_t clusters, std::uint64_t free_clusters, std::string_view kind, ByteView first_cluster) {
  if (free_clusters < clusters) return 2 * free_clusters < clusters ? Chance::Poor : Chance::Partial;
  // Free clusters that begin like another kind of file have been used and freed again.
  const std::optional<std::string_view> content = kind_label_by_header(first_cluster);
  return !content || labels_agree(kind, *content) ? Chance::Good : Chance::Partial;
}

class NameSearch {
 public:
  NameSearch(const VolumeGeometry& volume, const FatTable& fat, const FreeMap& map, const CancelFlag& cancel)
      : volume_(volume), fat_(fat), map_(map), cancel_(cancel) {}

  Result<std::vector<DeletedFile>> run() && {
    const std::vector<DirEntry> root = TRY(read_root());
    if (!cancel_) find_deleted_in_dir(root, "", 0);
    return std::move(found_);
  }

 private:
  /// Deleted entries can share clusters, but only forged ones cover the volume again and again. Following all of those
  /// would take time and memory without bound.
  [[nodiscard]] bool is_forged(std::uint64_t clusters_seen) const {
    constexpr std::uint64_t kMostCoverings = 4;
    return clusters_seen > kMostCoverings * volume_.cluster_count;
  }

  Result<std::vector<DirEntry>> read_root() {
    if (volume_.root_size != 0) {
      return read_dir_entries(volume_.type, TRY(read_at(volume_, volume_.root_offset, volume_.root_size)));
    }
    visited_.insert(volume_.root_cluster);
    return read_dir_clusters({.first_cluster = volume_.root_cluster});
  }

  Result<std::vector<DirEntry>> read_dir_clusters(const DirEntry& directory) {
    const std::vector<Extent> extents = directory.deleted
                                            ? std::vector{deleted_directory_run(directory)}
                                            : clusters_to_extents(live_directory_clusters(volume_, fat_, directory));
    const auto slots = TRY(read_clusters(volume_, extents, kLargestDirectory));
    directory_clusters_ += divide_up(slots.size(), volume_.cluster_size);
    return read_dir_entries(volume_.type, slots);
  }

  /// Its chain is gone, so it is taken to go on for as long as the clusters are free. FAT gives a directory no size.
  [[nodiscard]] Extent deleted_directory_run(const DirEntry& directory) const {
    const std::uint64_t wanted = divide_up(std::min(directory.size, kLargestDirectory), volume_.cluster_size);
    Extent run{directory.first_cluster, 1};
    while (run.count < wanted && map_.is_free(run.cluster + run.count)) ++run.count;
    return run;
  }

  void find_deleted_in_dir(const std::vector<DirEntry>& entries, const std::string& folder, unsigned depth) {
    for (const DirEntry& entry : entries) {
      if (found_.size() >= kMostFoundFiles) return;
      if (is_skipped(entry.name)) continue;
      if (entry.is_directory) {
        enter(entry, folder + '/' + entry.name, depth + 1);
      } else if (entry.deleted && entry.size > 0) {
        examine(entry, folder);
      }
    }
  }

  void enter(const DirEntry& directory, const std::string& path, unsigned depth) {
    if (directory.first_cluster < kFirstCluster) return;
    // Before it counts as visited: renaming a folder leaves a deleted entry with the cluster of the live one.
    if (directory.deleted && !map_.is_free(directory.first_cluster)) return;
    if (!visited_.insert(directory.first_cluster) || depth > kDeepestDirectory || is_forged(directory_clusters_))
      return;
    // A stop is heeded once per directory, before it is read: the folder at hand is finished, those below it are not.
    if (cancel_) return;
    if (const Result<std::vector<DirEntry>> entries = read_dir_clusters(directory)) {
      find_deleted_in_dir(*entries, path, depth);
    }
  }

  /// Deleting erases the chain on FAT, where one run is the best guess. On exFAT the chain often survives.
  std::vector<Extent> extents_of(const DirEntry& file, std::uint64_t count) {
    if (volume_.type == FsType::ExFat && !file.contiguous && !is_forged(chain_clusters_)) {
      const std::vector<Cluster> chain = follow_cluster_chain(fat_, file.first_cluster, count);
      chain_clusters_ += chain.size();
      if (chain.size() == count) return clusters_to_extents(chain);
    }
    return {{file.first_cluster, count}};
  }

  void examine(const DirEntry& file, const std::string& folder) {
    const std::uint64_t count = divide_up(file.size, volume_.cluster_size);
    if (!volume_.holds(file.first_cluster, count)) return;
    std::vector<Extent> extents = extents_of(file, count);
    std::uint64_t free_count = 0;
    for (const Extent& extent : extents) free_count += map_.free_count(extent.cluster, extent.count);
    if (free_count == 0) return;
    const Result<ByteView> first =
        read_at(volume_, volume_.offset_of(file.first_cluster), volume_.cluster_size, buffer_);
    if (!first || cluster_is_empty(*first)) return;

    const std::string kind = kind_label_by_extension(file.name);
    DeletedFile& found = found_.emplace_back(DeletedFile{.name = file.name,
                                                         .folder = folder.empty() ? "/" : folder,
                                                         .size = file.size,
                                                         .kind = kind,
                                                         .found_by = FoundBy::Name,
                                                         .chance = chance_of(count, free_count, kind, *first),
                                                         .extents = std::move(extents)});
    if (!file.modified) return;
    found.modified = file.modified->text;
    found.modified_unix = file.modified->unix_seconds;
  }

  const VolumeGeometry& volume_;
  const FatTable& fat_;
  const FreeMap& map_;
  const CancelFlag& cancel_;
  /// The first clusters of the directories taken so far; a damaged tree can loop.
  ClusterSet visited_;
  std::uint64_t directory_clusters_ = 0;
  std::uint64_t chain_clusters_ = 0;
  SectorBuffer buffer_;
  std::vector<DeletedFile> found_;
};

}  // namespace

Result<std::vector<DeletedFile>> find_deleted_by_name(const VolumeGeometry& volume, const FatTable& fat,
                                                      const FreeMap& map, const CancelFlag& cancel) {
  return NameSearch(volume, fat, map, cancel).run();
}

}  // namespace morvane
