#include "core/volume/directory.h"

#include <algorithm>
#include <chrono>

#include "core/volume/clusters.h"

namespace morvane {

std::vector<DirEntry> read_dir_entries(FsType type, ByteView directory) {
  return type == FsType::ExFat ? read_exfat_dir_entries(directory)
                               : read_fat_dir_entries(directory, type == FsType::Fat32);
}

std::optional<Timestamp> format_fat_datetime(std::uint16_t date, std::uint16_t time) {
  const int year = 1980 + (date >> 9);
  const unsigned month = date >> 5 & 0x0FU;
  const unsigned day = date & 0x1FU;
  const std::chrono::hours hour(time >> 11);
  const std::chrono::minutes minute(time >> 5 & 0x3F);
  const std::chrono::seconds second(std::min(2 * (time & 0x1F), 59));

  const std::chrono::year_month_day calendar_day =
      std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day);
  if (!calendar_day.ok() || hour.count() >= 24 || minute.count() >= 60) return std::nullopt;
  const std::chrono::sys_seconds moment = std::chrono::sys_days(calendar_day) + hour + minute + second;
  return Timestamp{fmt::format("{}-{:02}-{:02} {:02}:{:02}", year, month, day, hour.count(), minute.count()),
                   moment.time_since_epoch().count()};
}

std::vector<Cluster> live_directory_clusters(const VolumeGeometry& volume, const FatTable& fat,
                                             const DirEntry& directory, std::uint64_t most_bytes) {
  const std::uint64_t most = most_bytes / volume.cluster_size;
  if (!directory.contiguous) return follow_cluster_chain(fat, directory.first_cluster, most);
  const std::uint64_t count = std::clamp<std::uint64_t>(divide_up(directory.size, volume.cluster_size), 1, most);
  return contiguous_clusters(directory.first_cluster, directory.first_cluster + count);
}

}  // namespace morvane
