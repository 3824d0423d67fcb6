#include "platform/linux/mount_table.h"

#include <fcntl.h>
#include <libmount/libmount.h>
#include <sys/stat.h>

#include <memory>

namespace morvane::platform {
namespace {

std::string text_of(const char* text) {
  return text ? text : "";
}

}  // namespace

std::vector<Mount> block_mounts(const std::string& process) {
  const std::string file = "/proc/" + process + "/mountinfo";
  const std::unique_ptr<libmnt_table, decltype(&mnt_unref_table)> table(mnt_new_table_from_file(file.c_str()),
                                                                        mnt_unref_table);
  const std::unique_ptr<libmnt_iter, decltype(&mnt_free_iter)> position(mnt_new_iter(MNT_ITER_FORWARD), mnt_free_iter);
  std::vector<Mount> mounts;
  for (libmnt_fs* entry = nullptr; mnt_table_next_fs(table.get(), position.get(), &entry) == 0;) {
    // Anybody can give a mount of their own a device's name as its source; only these types really lie on one.
    const std::string type = text_of(mnt_fs_get_fstype(entry));
    if (mnt_fs_is_pseudofs(entry) || mnt_fs_is_netfs(entry) || type == "fuse" || type.starts_with("fuse.")) continue;
    const std::string source = text_of(mnt_fs_get_srcpath(entry));
    struct stat status{};
    if (::stat(source.c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) continue;
    mounts.push_back({.id = mnt_fs_get_id(entry),
                      .device = status.st_rdev,
                      .source = source,
                      .target = text_of(mnt_fs_get_target(entry)),
                      .root = text_of(mnt_fs_get_root(entry)),
                      .type = type.substr(0, type.find('.')),
                      .flags = text_of(mnt_fs_get_vfs_options(entry)),
                      .options = text_of(mnt_fs_get_fs_options(entry)),
                      .read_only = mnt_fs_get_option(entry, "ro", nullptr, nullptr) == 0,
                      .propagated = !text_of(mnt_fs_get_optional_fields(entry)).empty()});
  }
  return mounts;
}

std::vector<Mount> mounts_of_device(dev_t device, const std::string& process) {
  std::vector<Mount> mounts = block_mounts(process);
  std::erase_if(mounts, [&](const Mount& mount) { return mount.device != device; });
  return mounts;
}

std::optional<int> mount_id_of(const std::string& path) {
  struct statx status{};
  if (::statx(AT_FDCWD, path.c_str(), AT_STATX_DONT_SYNC, STATX_MNT_ID, &status) != 0) return std::nullopt;
  if ((status.stx_mask & STATX_MNT_ID) == 0) return std::nullopt;
  return static_cast<int>(status.stx_mnt_id);
}

std::optional<Mount> mount_holding(const std::string& path) {
  const std::optional<int> id = mount_id_of(path);
  for (Mount& mount : block_mounts()) {
    if (mount.id == id) return std::move(mount);
  }
  return std::nullopt;
}

}  // namespace morvane::platform
