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
  /// The options of the mount and of its file system, separated by commas.
  std::string options;
  bool read_only = false;
};

/// The mounted block devices, in the order in which they were mounted.
[[nodiscard]] std::vector<Mount> block_mounts();
[[nodiscard]] std::vector<Mount> mounts_of_device(dev_t device);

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
