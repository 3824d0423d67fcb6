#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "base/text.h"
#include "platform/linux/mount_table.h"
#include "platform/linux/posix.h"
#include "platform/system.h"

namespace morvane::platform {
namespace {

std::string sysfs_folder(const Mount& mount) {
  return fmt::format("/sys/dev/block/{}:{}", major(mount.device), minor(mount.device));
}

/// A 0-or-1 attribute of the drive, which for a partition stands one folder up.
std::optional<bool> drive_flag(const Mount& mount, std::string_view attribute) {
  for (const char* step : {".", ".."}) {
    if (const auto value = read_file(fmt::format("{}/{}/{}", sysfs_folder(mount), step, attribute))) {
      return value->starts_with('1');
    }
  }
  return std::nullopt;
}

DiskKind kind_of(const Mount& mount) {
  const std::optional<bool> rotates = drive_flag(mount, "queue/rotational");
  if (!rotates) return DiskKind::Unknown;
  return *rotates ? DiskKind::Hdd : DiskKind::Ssd;
}

bool is_removable(const Mount& mount) {
  std::error_code unreadable;
  const bool on_usb = std::filesystem::read_symlink(sysfs_folder(mount), unreadable).native().contains("/usb");
  return mount.target != "/" && (on_usb || drive_flag(mount, "removable") == true);
}

/// The block device below `path`, since one volume can show under several device numbers (Btrfs subvolumes do);
/// without one, the number that its file system gives.
std::optional<dev_t> volume_of(const std::string& path, const std::vector<Mount>& mounts) {
  const std::optional<int> id = mount_id_of(path);
  const auto mount = std::ranges::find_if(mounts, [&](const Mount& candidate) { return candidate.id == id; });
  if (mount != mounts.end()) return mount->device;
  struct stat status{};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return status.st_dev;
}

bool shares_a_volume(const std::string& path, std::initializer_list<std::string> others) {
  const std::vector<Mount> mounts = block_mounts();
  const std::optional<dev_t> volume = volume_of(path, mounts);
  return volume && std::ranges::any_of(others, [&](const auto& other) { return volume_of(other, mounts) == volume; });
}

/// A mount that shows only one folder of its volume would let a formatting erase more than the user sees, and one
/// that is covered by another would name the wrong device. The startup disk is never formatted.
bool stands_for_its_volume(System& system, const Mount& mount) {
  return mount_id_of(mount.target) == mount.id && is_folder(mount.target) &&
         (mount.root == "/" || system.is_startup_disk(mount.target));
}

}  // namespace

std::vector<PlatformDisk> System::platform_disks() {
  std::vector<PlatformDisk> disks;
  for (const Mount& mount : block_mounts()) {
    if (!stands_for_its_volume(*this, mount)) continue;
    const VolumeSpace space = volume_space(mount.target).value_or(VolumeSpace{});
    const VolumeIdentity identity = identify_volume(mount);
    const bool named_by_content = mount.type == "fuseblk" && !identity.file_system.empty();
    disks.push_back({.kind = kind_of(mount),
                     .name = to_valid_utf8(identity.label),
                     .file_system = named_by_content ? identity.file_system : mount.type,
                     .mount_point = to_valid_utf8(mount.target),
                     .total_bytes = space.cluster_size * space.total_clusters,
                     .available_bytes = space.available_bytes(),
                     .removable = is_removable(mount),
                     .read_only = mount.read_only});
  }
  return disks;
}

std::optional<VolumeSpace> System::volume_space(const std::string& path) {
  struct statvfs status{};
  if (::statvfs(path.c_str(), &status) != 0 || status.f_frsize == 0) return std::nullopt;
  return VolumeSpace{status.f_frsize, status.f_blocks, status.f_bfree, status.f_bavail};
}

std::optional<std::string> System::device_path(const std::string& mount_point) {
  // Once a volume is gone, its former mount point is a plain folder of another one.
  const std::optional<Mount> mount = mount_holding(mount_point);
  if (!mount || mount->target != mount_point) return std::nullopt;
  return mount->source;
}

bool System::is_startup_disk(const std::string& path) {
  return shares_a_volume(path, {"/", "/boot", "/boot/efi", "/usr", "/var", "/home"});
}

bool System::same_volume(const std::string& path, const std::string& other_path) {
  return shares_a_volume(path, {other_path});
}

bool System::is_still_mounted(const Folder& folder) {
  struct stat opened{};
  struct stat named{};
  return ::fstat(fd(folder.handle()), &opened) == 0 && ::stat(folder.path().c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev;
}

void System::settle_volume(const Folder& folder) {
  if (const Result<Handle> readable = own(::openat(fd(folder.handle()), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
    ::syncfs(fd(*readable));
  }
}

}  // namespace morvane::platform
