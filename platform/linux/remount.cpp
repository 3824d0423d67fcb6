#include "platform/linux/remount.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <span>

#include "base/text.h"
#include "platform/folder_walk.h"
#include "platform/linux/posix.h"

namespace morvane::platform {
namespace {

/// Unmounting its path would take away what lies on top of it.
bool is_covered(const Mount& mount) {
  const std::optional<Mount> visible = mount_holding(mount.target);
  return !visible || visible->device != mount.device;
}

/// Whether a container or sandbox has a copy of the mount that our unmounting would not reach. The file system would
/// live on in there, and a FUSE driver cannot be started beside it.
bool is_mounted_out_of_reach(dev_t device, const std::vector<Mount>& ours) {
  const auto out_of_reach = [&](const Mount& mount) {
    return !mount.propagated && std::ranges::find(ours, mount.id, &Mount::id) == ours.end();
  };
  const Result<Folder> processes = Folder::open("/proc", Links::Follow);
  return processes &&
         std::ranges::any_of(processes->list().value_or(std::vector<FolderEntry>()), [&](const FolderEntry& process) {
           return process.kind == EntryKind::Folder &&
                  std::ranges::any_of(mounts_of_device(device, process.name), out_of_reach);
         });
}

/// The mode of the first file on the volume.
std::optional<mode_t> file_mode_in(const Folder& root) {
  std::optional<mode_t> mode;
  std::ignore = walk_folder(root, [&](const Folder& parent, const FolderEntry& entry, std::size_t /*depth*/) {
    struct stat status{};
    if (::fstatat(fd(parent.handle()), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      return WalkStep::Continue;
    }
    mode = status.st_mode;
    return WalkStep::Stop;
  });
  return mode;
}

/// The owner and masks that a FUSE driver was given show only in what it says about its files.
Result<std::string> ownership_options(const Mount& mount) {
  const Folder root = TRY(Folder::open(mount.target, Links::Follow));
  struct stat status{};
  TRY(check(::fstat(fd(root.handle()), &status)));
  const mode_t folder_mask = ~status.st_mode & ACCESSPERMS;
  const mode_t file_mask = ~file_mode_in(root).value_or(status.st_mode) & ACCESSPERMS;
  // Naming the defaults would make ntfs-3g start to check permissions.
  if (status.st_uid == 0 && status.st_gid == 0 && folder_mask == 0 && file_mask == 0) return "";
  return fmt::format(",uid={},gid={},dmask={:04o},fmask={:04o}", status.st_uid, status.st_gid, folder_mask, file_mask);
}

/// Of "ro" and "rw" the last one counts, which is the file system's: another mount of it may be writable.
Result<Remount> remount_whole_volume(const Mount& mount) {
  if (mount.type != "fuseblk") return Remount{mount, mount.source, mount.type, mount.flags + "," + mount.options};
  const std::string file_system = identify_volume(mount).file_system;
  if (file_system != "exfat" && file_system != "ntfs") return fail("The driver of this disk is not known.");
  const std::string access = mount.options.substr(0, mount.options.find(','));
  return Remount{mount, mount.source, file_system == "exfat" ? "exfat-fuse" : "ntfs-3g",
                 mount.flags + "," + access + TRY(ownership_options(mount))};
}

/// Shell functions that take the six words of a remount.
constexpr std::string_view kMountAgain = R"sh(
export PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8
umask 022
is_mounted() { findmnt --source "$1" --mountpoint "$2" >/dev/null; }

# A mount helper with the name of a kernel driver would start a FUSE driver instead.
attach() {
  case $4 in exfat-fuse | ntfs-3g) only_kernel= ;; *) only_kernel=--internal-only ;; esac
  mount $only_kernel --types "$4" --options "X-mount.mkdir,$5" --source "$3" --target "$2" >/dev/null
}

# An automounter removes the mount point some time after the unmount, which can be in the middle of the first attempt.
# Neither a bind mount nor a FUSE driver takes every flag at once.
restore() {
  attach "$@" 2>/dev/null || attach "$@" || return
  mount --internal-only --options "remount,bind,$6" --source "$3" --target "$2"
}

mount_again() {
  while [ $# -gt 0 ]; do
    if ! is_mounted "$@" && ! reason=$(restore "$@" 2>&1); then
      printf 'The disk could not be mounted again at %s. %s\n' "$2" "$reason" >&2
      return 1
    fi
    shift 6
  done
}
)sh";

}  // namespace

Result<std::vector<Remount>> plan_remounts(dev_t device) {
  std::vector<Mount> mounts = mounts_of_device(device);
  if (mounts.empty()) return {};
  const auto whole = std::ranges::find(mounts, "/", &Mount::root);
  if (whole == mounts.end() || std::ranges::any_of(mounts, is_covered) || is_mounted_out_of_reach(device, mounts)) {
    return os_error(EBUSY);
  }
  std::rotate(mounts.begin(), whole, whole + 1);

  const Mount& first = mounts.front();
  std::vector<Remount> remounts{TRY(remount_whole_volume(first))};
  for (const Mount& mount : std::span(mounts).subspan(1)) {
    remounts.push_back({mount, first.target + mount.root, "none", "bind"});
  }
  return remounts;
}

Result<> mount_again(const std::vector<Remount>& remounts) {
  if (remounts.empty()) return {};
  const ProcessOutcome ended = TRY(run_process(mounting_script(R"(mount_again "$@")", {}, remounts)));
  if (ended.exit_code != 0) return fail("{}", trim(to_valid_utf8(ended.error_output)));
  return {};
}

Command mounting_script(std::string_view script, const std::vector<std::string>& arguments,
                        const std::vector<Remount>& remounts) {
  Command shell{"/bin/sh", {"-c", fmt::format("{}{}", kMountAgain, script), "morvane"}};
  std::ranges::copy(arguments, std::back_inserter(shell.arguments));
  for (const auto& [mount, source, type, options] : remounts) {
    shell.arguments.insert(shell.arguments.end(), {mount.source, mount.target, source, type, options, mount.flags});
  }
  return shell;
}

}  // namespace morvane::platform
