#pragma once

#include "platform/linux/mount_table.h"
#include "platform/process.h"

namespace morvane::platform {

/// A mount, and what mount(8) needs to bring it back as it is now.
struct Remount {
  Mount mount;
  std::string source;
  std::string type;
  std::string options;
};

/// All mounts of `device`, in the order in which to bring them back; they are unmounted from the last to the first.
/// The first shows the whole volume and the others are bound from it. Fails for a volume that could not be brought
/// back, with `InUse` when that is because somebody else keeps it mounted.
Result<std::vector<Remount>> plan_remounts(dev_t device);

/// Brings back those that are missing, which takes root's rights. It stops at the first that fails.
Result<> mount_again(const std::vector<Remount>& remounts);

/// The same for work that only a shell behind the prompt for rights can do. `script` gets `arguments`, followed by six
/// words for each remount: device, target, source, type, options and flags. It can hand such words to its function
/// `mount_again`, and a device and a target to `is_mounted`. No name ever becomes script text.
[[nodiscard]] Command mounting_script(std::string_view script, const std::vector<std::string>& arguments,
                                      const std::vector<Remount>& remounts);

}  // namespace morvane::platform
