#pragma once

#include "core/volume/volume.h"
#include "rig/tools.h"

// Real volumes, written by tools that know nothing of our code.

namespace morvane::test {

/// When the files of an image were last changed, unless a test says otherwise.
inline constexpr std::int64_t kModified = 1'714'573'920;

/// What blkid reads from an image or a device, such as its "TYPE" or its "LABEL".
[[nodiscard]] std::string probe(const std::string& path, const std::string& tag);

/// An image file in a temporary folder of its own.
class Image {
 public:
  /// `mkfs` is the formatter with its options.
  Image(std::uint64_t size, const Words& mkfs);
  /// The smallest comfortable volume of `type`, labelled "STICK".
  explicit Image(FsType type, std::uint64_t sector_size = 512);

  [[nodiscard]] const std::string& path() const { return path_; }

  /// Runs one of the mtools on a FAT image, such as {"mdel", "::/a.txt"}.
  std::string mtools(const Words& words) const;
  /// Writes a file of a FAT image; its folder exists.
  void put(const std::string& path_on_image, std::string_view content, std::int64_t modified_unix = kModified) const;
  /// What fsck has to complain about on a FAT or exFAT image; empty when it is clean.
  [[nodiscard]] std::string complaints() const;

 private:
  TempFolder folder_;
  std::string path_;
};

/// An image as a block device. It frees itself when its last user is gone, so no way of ending leaves it behind.
class LoopDevice {
 public:
  explicit LoopDevice(const Image& image, std::uint64_t sector_size = 512);

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
  platform::Handle handle_;
};

/// An image on a loop device, mounted for as long as this lives.
class LoopMount {
 public:
  /// `type` and `options` are those of mount(8).
  explicit LoopMount(const Image& image, const std::string& type = "exfat-fuse",
                     const std::string& options = "defaults");
  ~LoopMount();

  [[nodiscard]] const std::string& device() const { return loop_.path(); }
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string operator/(std::string_view name) const { return platform::join_path(path_, name); }

  [[nodiscard]] bool is_mounted() const;
  /// Sends a signal to the process that serves an exFAT mount.
  void signal_driver(int signal) const;
  /// Every mount of the volume with its options, and the owner and mode of everything in it, for comparing.
  [[nodiscard]] std::string look() const;
  /// Returns once everything is in the image.
  void unmount() const;

 private:
  TempFolder folder_;
  std::string path_;
  LoopDevice loop_;
};

}  // namespace morvane::test
