#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace morvane::platform {

/// One place where a block device is mounted.
struct Mount {
  int id = 0;
  dev_t device = 0;
  /// The device's path.
  std::string source;
  std::string target;
  /// The folder of the volume that shows at `target`: "/" unless it is a bind mount or a subvolume.
  std::string root;
  /// The kernel's name: "vfat", "ext4", or "fuseblk" for every file system that runs in user space.
  std::string type;
  /// The options of this mount alone, separated by commas: "ro,nosuid,relatime".
  std::string flags;
  /// Those of the file system, which all its mounts share. One that runs in user space does not tell its own.
  std::string options;
  bool read_only = false;
  /// Whether it comes and goes together with a mount elsewhere.
  bool propagated = false;
};

/// The mounted block devices that the process with this folder in /proc sees, in the order in which they were mounted.
[[nodiscard]] std::vector<Mount> block_mounts(const std::string& process = "self");
[[nodiscard]] std::vector<Mount> mounts_of_device(dev_t device, const std::string& process = "self");

/// The id of the mount that `path` leads into, with its links resolved.
[[nodiscard]] std::optional<int> mount_id_of(const std::string& path);
/// That mount, when it is one of a block device.
[[nodiscard]] std::optional<Mount> mount_holding(const std::string& path);

/// What is really on a mounted device; empty where that cannot be learned.
struct VolumeIdentity {
  /// In blkid's words: "exfat", "ntfs", "vfat".
  std::string file_system;
  std::string label;
};

[[nodiscard]] VolumeIdentity identify_volume(const Mount& mount);

}  // namespace morvane::platform
