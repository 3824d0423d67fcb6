#include "platform/linux/remount.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <span>

#include "platform/folder_walk.h"
#include "platform/linux/posix.h"

namespace morvane::platform {
namespace {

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

Command mount_command(std::vector<std::string> arguments, const std::string& options, const std::string& source,
                      const std::string& target) {
  arguments.insert(arguments.end(), {"--options", options, "--source", source, "--target", target});
  return {"mount", std::move(arguments)};
}

/// Of "ro" and "rw" the last one counts, which is the file system's: another mount of it may be writable.
Result<Command> attach_whole_volume(const Mount& mount) {
  const std::string flags = "X-mount.mkdir," + mount.flags;
  if (mount.type != "fuseblk") {
    // A mount helper of the same name would start a FUSE driver instead.
    return mount_command({"--internal-only", "--types", mount.type}, flags + "," + mount.options, mount.source,
                         mount.target);
  }
  const std::string file_system = identify_volume(mount).file_system;
  if (file_system != "exfat" && file_system != "ntfs") return fail("The driver of this disk is not known.");
  const std::string access = mount.options.substr(0, mount.options.find(','));
  return mount_command({"--types", file_system == "exfat" ? "exfat-fuse" : "ntfs-3g"},
                       flags + "," + access + TRY(ownership_options(mount)), mount.source, mount.target);
}

Command set_flags_of(const Mount& mount) {
  return mount_command({"--internal-only"}, "remount,bind," + mount.flags, mount.source, mount.target);
}

}  // namespace

Result<std::vector<Remount>> plan_remounts(dev_t device) {
  std::vector<Mount> mounts = mounts_of_device(device);
  if (mounts.empty()) return {};
  const auto whole = std::ranges::find(mounts, "/", &Mount::root);
  const bool is_covered = whole != mounts.end() && mount_id_of(whole->target) != whole->id;
  if (whole == mounts.end() || is_covered || is_mounted_out_of_reach(device, mounts)) return os_error(EBUSY);
  std::rotate(mounts.begin(), whole, whole + 1);

  const Mount& first = mounts.front();
  std::vector<Remount> remounts{{first, TRY(attach_whole_volume(first)), set_flags_of(first)}};
  for (const Mount& mount : std::span(mounts).subspan(1)) {
    const Command bind = mount_command({}, "X-mount.mkdir,bind", first.target + mount.root, mount.target);
    remounts.push_back({mount, bind, set_flags_of(mount)});
  }
  return remounts;
}

}  // namespace morvane::platform
