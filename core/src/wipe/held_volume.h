#pragma once

#include "core/volume/disk_list.h"

namespace morvane {

/// A listed disk with its root held open. A mount point outlives its disk: it becomes a plain folder of another
/// volume, or the letter of the next stick. Long work asks here whether it is still on the disk that was meant.
class HeldVolume {
 public:
  static Result<HeldVolume> hold(platform::System& system, const std::string& mount) {
    Result<platform::Folder> root = platform::Folder::open(mount, platform::Links::Follow);
    // Looked up after the open, so that what is held is what is listed.
    TRY(find_disk(system, mount));
    if (!root) return fail("Error while cleaning: {}", root.error().message);
    return HeldVolume(system, mount, *std::move(root));
  }

  [[nodiscard]] const std::string& mount() const { return mount_; }

  /// The sentence that the disk is gone, once it is.
  Result<> check_present() const {
    return system_->is_still_mounted(root_) ? Result<>() : platform::disk_is_gone(mount_);
  }

 private:
  HeldVolume(platform::System& system, std::string mount, platform::Folder root)
      : system_(&system), mount_(std::move(mount)), root_(std::move(root)) {}

  platform::System* system_;
  std::string mount_;
  platform::Folder root_;
};

}  // namespace morvane
