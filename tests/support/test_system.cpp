/*
 * Lets a test watch, fail or shorten operations on devices and output files. `open_device` takes
 * the in-memory image when the path is in `images` and the real device otherwise, and wraps either
 * in an `InterceptedDevice`; `create_file` wraps its output file likewise. The wrappers ask
 * `intercept` first and pass the call on if it succeeds, but unlocking and setting the modified
 * time go straight through. Wrappers refer to the `TestSystem` and a memory device to its image,
 * so both must outlive them.
 */
#include "support/test_system.h"

#include <algorithm>
#include <bit>

#include "core/volume/volume.h"

namespace morvane::test {
namespace {

using Kind = Operation::Kind;

constexpr std::size_t kSmallestSector = 512;

/// A disk is formatted for the sectors of its device, so its boot sector tells their size.
std::size_t sector_size_of(ByteView image) {
  // Guards the fixed offsets read below; an empty image gets 512 too.
  if (image.size() < kSmallestSector) return kSmallestSector;
  constexpr std::size_t kExfatSectorShift = 108;
  constexpr std::size_t kFatBytesPerSector = 11;
  // exFAT stores a power of two, so a shift of 12 means 4096; FAT stores the byte count itself.
  // The remainder keeps the shift defined for a garbage byte: 200 becomes 8 and gives 256, which
  // the range check below refuses.
  const std::size_t size = has_bytes_at(image, 3, "EXFAT   ") ? std::size_t{1} << (image[kExfatSectorShift] % 64)
                                                              : read_le16(image, kFatBytesPerSector);
  // Zero has no bit set, so a blank boot sector also falls back to 512.
  return std::has_single_bit(size) && size >= kSmallestSector && size <= kLargestSector ? size : kSmallestSector;
}

class MemoryDevice final : public platform::Device {
 public:
  MemoryDevice(Bytes& image, platform::DeviceAccess access)
      : image_(image), access_(access), sector_size_(sector_size_of(image)) {}

  Result<std::size_t> read_some(std::span<std::uint8_t> buffer, std::uint64_t offset) override {
    const std::span<std::uint8_t> sectors = TRY(sectors_for(buffer, offset));
    std::ranges::copy(sectors, buffer.begin());
    return sectors.size();
  }

  Result<std::size_t> write_some(ByteView bytes, std::uint64_t offset) override {
    // A write needs both write access from the open and a lock still held; reading needs neither.
    if (!locked_ || access_ != platform::DeviceAccess::ReadWrite) return fail("write without the lock");
    const std::span<std::uint8_t> sectors = TRY(sectors_for(bytes, offset));
    std::ranges::copy(bytes.first(sectors.size()), sectors.begin());
    return sectors.size();
  }

  Result<> lock() override { return set_locked(true); }
  Result<> flush() override { return {}; }
  Result<> unlock() override { return set_locked(false); }

 private:
  // Gives the part of the image that a request covers, cut at its end: 1024 bytes asked at offset
  // 512 of a 1024-byte image give 512. At or past the end the span is empty, which the callers
  // return as a count of 0.
  Result<std::span<std::uint8_t>> sectors_for(ByteView buffer, std::uint64_t offset) {
    const std::size_t start = std::min<std::uint64_t>(offset, image_.size());
    // The sector size is a power of two, so the combined bits are a multiple of it just when
    // offset, length and buffer address each are. Offset 512 with length 100 combines to 612,
    // which leaves 100.
    const bool aligned = (offset | buffer.size() | reinterpret_cast<std::uintptr_t>(buffer.data())) % sector_size_ == 0;
    if (!aligned && start < image_.size()) return fail("not aligned to sectors");
    return std::span(image_).subspan(start, std::min(buffer.size(), image_.size() - start));
  }

  Result<> set_locked(bool locked) {
    locked_ = locked;
    return {};
  }

  // The entry in `images` itself, so a test sees each write in the map at once.
  Bytes& image_;
  platform::DeviceAccess access_;
  std::size_t sector_size_;
  bool locked_ = false;
};

class InterceptedDevice final : public platform::Device {
 public:
  InterceptedDevice(TestSystem& system, std::string path, std::unique_ptr<Device> device)
      : system_(system), path_(std::move(path)), device_(std::move(device)) {}

  Result<std::size_t> read_some(std::span<std::uint8_t> buffer, std::uint64_t offset) override {
    // `first` requires that the length from `intercept` is not above the buffer's size.
    return device_->read_some(buffer.first(TRY(system_.intercept({Kind::Read, path_, offset, buffer.size()}))), offset);
  }

  Result<> lock() override {
    // Asked before the device, so a failure injected here leaves it unlocked.
    TRY(system_.intercept({Kind::Lock, path_}));
    return device_->lock();
  }

  Result<std::size_t> write_some(ByteView bytes, std::uint64_t offset) override {
    const std::size_t length = TRY(system_.intercept({Kind::Write, path_, offset, bytes.size(), bytes}));
    return device_->write_some(bytes.first(length), offset);
  }

  Result<> flush() override {
    TRY(system_.intercept({Kind::Flush, path_}));
    return device_->flush();
  }

  Result<> unlock() override { return device_->unlock(); }

 private:
  TestSystem& system_;
  std::string path_;
  std::unique_ptr<Device> device_;
};

class InterceptedFile final : public platform::OutputFile {
 public:
  InterceptedFile(TestSystem& system, std::string name, std::unique_ptr<OutputFile> file)
      : system_(system), name_(std::move(name)), file_(std::move(file)) {}

  Result<std::size_t> write_some(ByteView bytes) override {
    const std::size_t length = TRY(system_.intercept({Kind::WriteFile, name_, written_, bytes.size(), bytes}));
    const std::size_t count = TRY(file_->write_some(bytes.first(length)));
    // Counts what the file took, not what was asked, so the next operation's offset stays right
    // after a short write: if 1000 of 4096 bytes were taken, it is 1000.
    written_ += count;
    return count;
  }

  Result<> flush() override {
    TRY(system_.intercept({Kind::FlushFile, name_}));
    return file_->flush();
  }

  Result<> set_modified_time(std::int64_t unix_seconds) override { return file_->set_modified_time(unix_seconds); }

  Result<> close() override {
    TRY(system_.intercept({Kind::CloseFile, name_}));
    return file_->close();
  }

 private:
  TestSystem& system_;
  std::string name_;
  std::unique_ptr<OutputFile> file_;
  std::uint64_t written_ = 0;
};

}  // namespace

Result<std::unique_ptr<platform::Device>> TestSystem::open_device(const std::string& path,
                                                                  platform::DeviceAccess access) {
  // Only a failure matters here; the length returned is ignored.
  TRY(intercept({Kind::OpenDevice, path}));
  std::unique_ptr<platform::Device> device;
  if (const auto image = images.find(path); image != images.end()) {
    device = std::make_unique<MemoryDevice>(image->second, access);
  } else {
    device = TRY(System::open_device(path, access));
  }
  return std::make_unique<InterceptedDevice>(*this, path, std::move(device));
}

Result<std::unique_ptr<platform::OutputFile>> TestSystem::create_file(const platform::Folder& folder,
                                                                      const std::string& name,
                                                                      platform::CreateMode mode) {
  TRY(intercept({Kind::CreateFile, name}));
  // `open_output` is virtual, so a subclass can supply another file and its operations still pass
  // through `intercept`.
  std::unique_ptr<platform::OutputFile> file = TRY(open_output(folder, name, mode));
  return std::make_unique<InterceptedFile>(*this, name, std::move(file));
}

Result<std::unique_ptr<platform::OutputFile>> TestSystem::open_output(const platform::Folder& folder,
                                                                      const std::string& name,
                                                                      platform::CreateMode mode) {
  if (mode == platform::CreateMode::Fill) return fail("only a PretendDisk takes fill files");
  return System::create_file(folder, name, mode);
}

std::vector<platform::PlatformDisk> TestSystem::platform_disks() {
  // An empty list counts as set, so a test can have no disks at all.
  return disks ? *disks : System::platform_disks();
}

std::optional<std::string> TestSystem::device_path(const std::string& mount_point) {
  return disks ? device_of(mount_point) : System::device_path(mount_point);
}

bool TestSystem::is_startup_disk(const std::string& path) {
  return disks ? path == startup_mount : System::is_startup_disk(path);
}

}  // namespace morvane::test
