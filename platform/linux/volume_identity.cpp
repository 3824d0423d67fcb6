#include <blkid/blkid.h>
#include <sys/sysmacros.h>

#include <charconv>
#include <cstdlib>
#include <memory>

#include "base/scope_exit.h"
#include "platform/folder.h"
#include "platform/linux/mount_table.h"

namespace morvane::platform {
namespace {

/// Reads the device itself, which takes the right to.
std::optional<VolumeIdentity> from_device(const Mount& mount) {
  blkid_probe probe = blkid_new_probe_from_filename(mount.source.c_str());
  if (!probe) return std::nullopt;
  const ScopeExit free_probe([&] { blkid_free_probe(probe); });
  if (blkid_do_safeprobe(probe) != 0) return std::nullopt;
  const auto value_of = [&](const char* tag) {
    const char* value = nullptr;
    return blkid_probe_lookup_value(probe, tag, &value, nullptr) == 0 ? value : "";
  };
  return VolumeIdentity{value_of("TYPE"), value_of("LABEL")};
}

/// The value of a line "E:<key>=<value>" in udev's record of a device, where "\x20" stands for the byte 0x20.
std::string udev_property(std::string_view record, std::string_view key) {
  const std::string start = fmt::format("\nE:{}=", key);
  const std::size_t position = record.find(start);
  if (position == std::string_view::npos) return {};
  std::string_view rest = record.substr(position + start.size());
  std::string value;
  while (!rest.empty() && rest.front() != '\n') {
    unsigned char byte = rest.front();
    const bool escaped = rest.starts_with("\\x") && rest.size() >= 4;
    if (escaped) std::from_chars(rest.data() + 2, rest.data() + 4, byte, 16);
    value += static_cast<char>(byte);
    rest.remove_prefix(escaped ? 4 : 1);
  }
  return value;
}

std::optional<VolumeIdentity> from_udev(const Mount& mount) {
  const std::string record =
      "\n" + read_file(fmt::format("/run/udev/data/b{}:{}", major(mount.device), minor(mount.device))).value_or("");
  VolumeIdentity identity{udev_property(record, "ID_FS_TYPE"), udev_property(record, "ID_FS_LABEL_ENC")};
  if (identity.file_system.empty()) return std::nullopt;
  return identity;
}

/// What blkid noted when root last ran it, for systems without udev.
VolumeIdentity from_blkid_cache(const Mount& mount) {
  const auto value_of = [&](const char* tag) -> std::string {
    const std::unique_ptr<char, decltype(&std::free)> value(blkid_get_tag_value(nullptr, tag, mount.source.c_str()),
                                                            std::free);
    return value ? value.get() : "";
  };
  return {value_of("TYPE"), value_of("LABEL")};
}

}  // namespace

VolumeIdentity identify_volume(const Mount& mount) {
  if (std::optional<VolumeIdentity> identity = from_device(mount)) return *identity;
  if (std::optional<VolumeIdentity> identity = from_udev(mount)) return *identity;
  return from_blkid_cache(mount);
}

}  // namespace morvane::platform
