#include "core/volume/disk_list.h"

#include <algorithm>

#include "base/text.h"

namespace morvane {
namespace {

constexpr std::string_view kPseudoFileSystems[] = {
    "tmpfs",    "devtmpfs", "devfs",  "autofs",  "overlay",     "squashfs",        "proc",         "sysfs", "ramfs",
    "efivarfs", "nullfs",   "cgroup", "cgroup2", "fuse.portal", "fuse.gvfsd-fuse", "fuse.snapfuse"};
constexpr std::string_view kNetworkFileSystems[] = {"nfs",   "nfs4",   "cifs", "smbfs", "smb3",
                                                    "afpfs", "webdav", "ftp",  "9p",    "virtiofs"};
constexpr std::string_view kDeepScanFileSystems[] = {"fat", "vfat", "msdos", "fat12", "fat16", "fat32", "exfat"};

bool is_one_of(std::string_view name, std::span<const std::string_view> names) {
  return std::ranges::find(names, name) != names.end();
}

bool is_usable(const platform::PlatformDisk& disk) {
  const std::string type = to_ascii_lower(disk.file_system);
  return disk.total_bytes != 0 && !is_one_of(type, kPseudoFileSystems) && !is_one_of(type, kNetworkFileSystems) &&
         (!type.starts_with("fuse") || type == "fuseblk");
}

VolumeEntry describe(const platform::PlatformDisk& disk, const std::optional<platform::VolumeSpace>& space) {
  const std::string_view label = trim(disk.name);
  return {.name = label.empty() ? disk.mount_point : std::string(label),
          .mount_point = disk.mount_point,
          .file_system = disk.file_system,
          .kind = disk.kind,
          .removable = disk.removable,
          .read_only = disk.read_only,
          .total_bytes = disk.total_bytes,
          .available_bytes = space ? space->available_bytes() : disk.available_bytes,
          .free_bytes = space ? space->free_bytes() : disk.available_bytes,
          .block_size = space ? space->cluster_size : 0,
          .total_blocks = space ? space->total_clusters : 0,
          .free_blocks = space ? space->free_clusters : 0,
          .deep_scan = is_one_of(to_ascii_lower(disk.file_system), kDeepScanFileSystems)};
}

}  // namespace

std::vector<VolumeEntry> enumerate_disks(platform::System& system) {
  std::vector<VolumeEntry> disks;
  for (const platform::PlatformDisk& disk : system.platform_disks()) {
    if (!is_usable(disk) || std::ranges::count(disks, disk.mount_point, &VolumeEntry::mount_point) != 0) continue;
    disks.push_back(describe(disk, system.volume_space(disk.mount_point)));
  }
  std::ranges::sort(disks, {}, [](const VolumeEntry& disk) { return std::tie(disk.removable, disk.mount_point); });
  std::ranges::stable_partition(disks,
                                [&](const VolumeEntry& disk) { return system.is_startup_disk(disk.mount_point); });
  return disks;
}

Result<VolumeEntry> find_disk(platform::System& system, const std::string& mount) {
  for (VolumeEntry& disk : enumerate_disks(system)) {
    if (disk.mount_point == mount) return std::move(disk);
  }
  return platform::disk_is_gone(mount);
}

Result<std::string> find_device(platform::System& system, const std::string& mount) {
  if (std::optional<std::string> device = system.device_path(mount)) return *std::move(device);
  return fail("The device of {} could not be determined.", mount);
}

}  // namespace morvane
