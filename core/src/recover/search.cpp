#include "core/recover/search.h"

#include "core/recover/content_search.h"
#include "core/recover/name_search.h"
#include "core/recover/previews.h"

namespace morvane {

DiskResult<FindResult> find_deleted_files(platform::System& system, const std::string& device,
                                          const std::string& preview_folder, const CancelFlag& cancel,
                                          const ProgressSink<FindProgress>& report) {
  const Instant start = std::chrono::steady_clock::now();
  const VolumeGeometry volume = TRY(open_volume(system, device));
  const FreeMap map = TRY(free_cluster_map(volume));
  FindResult result{.file_system = volume.type, .free_bytes = map.free_count() * volume.cluster_size};
  const std::uint64_t total_bytes = std::max<std::uint64_t>(result.free_bytes, 1);
  const auto report_at = [&](FindPhase phase, double percent) {
    report({phase, result.scanned_bytes, total_bytes, percent, result.files.size()});
  };

  {
    // The largest thing in memory, and only the names need it.
    const FatTable fat = TRY(load_fat(volume));
    report_at(FindPhase::Names, 0);
    result.files = TRY(find_deleted_by_name(volume, fat, map, cancel));
  }

  ProgressThrottle throttle;
  throttle.restart();
  TRY(find_deleted_by_content(volume, map, cancel, result, [&] {
    if (throttle.due()) report_at(FindPhase::Content, percent_of(result.scanned_bytes, total_bytes));
  }));

  std::uint32_t id = 0;
  for (DeletedFile& file : result.files) file.id = ++id;
  write_previews(system, volume, result.files, preview_folder);
  result.elapsed_secs = seconds_between(start, std::chrono::steady_clock::now());
  report_at(FindPhase::Content, 100);
  return result;
}

}  // namespace morvane
