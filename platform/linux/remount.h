#pragma once

#include "platform/linux/mount_table.h"
#include "platform/process.h"

namespace morvane::platform {

/// A mount, and the two commands with which root brings it back as it is now.
struct Remount {
  Mount mount;
  /// Also makes the mount point again, which an automounter removes with the mount.
  Command attach;
  /// Neither a bind mount nor a FUSE driver takes every flag at once.
  Command set_flags;
};

/// All mounts of `device`, in the order in which to bring them back; they are unmounted from the last to the first.
/// The first shows the whole volume and the others are bound from it. Fails for a volume that could not be brought
/// back, with `InUse` when that is because somebody else keeps it mounted.
Result<std::vector<Remount>> plan_remounts(dev_t device);

}  // namespace morvane::platform
