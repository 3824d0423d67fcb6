/*
 * Pretends a disk of a chosen size on top of a temporary folder. Files opened for output under the
 * mount point are really created but stay empty; `CountedFile` adds the length of each write to
 * `sizes_`, and `available` subtracts those sums from the capacity. Both the refusal of writes and
 * the reported space rest on that one figure, so they agree. Paths elsewhere get the output files
 * of `TestSystem`.
 */
#include "support/pretend_disk.h"

namespace morvane::test {

class PretendDisk::CountedFile final : public platform::OutputFile {
 public:
  CountedFile(PretendDisk& disk, std::string path) : disk_(disk), path_(std::move(path)) { disk_.sizes_[path_] = 0; }

  /// Like Windows, it refuses a write that does not fit whole.
  Result<std::size_t> write_some(ByteView bytes) override {
    // A write of exactly the remaining bytes still fits. The check also holds when `compresses` is
    // set, though the count then stays as it is.
    if (bytes.size() > disk_.available()) return std::unexpected(Error{"the disk is full", ErrorKind::DiskFull});
    if (!disk_.compresses) disk_.sizes_[path_] += bytes.size();
    return bytes.size();
  }

  Result<> flush() override { return {}; }
  Result<> set_modified_time(std::int64_t /*unix_seconds*/) override { return {}; }
  Result<> close() override { return {}; }

 private:
  PretendDisk& disk_;
  std::string path_;
};

PretendDisk::PretendDisk(std::uint64_t available_bytes, const std::string& file_system) : capacity_(available_bytes) {
  disks = {{{.name = "STICK",
             .file_system = file_system,
             .mount_point = mount(),
             .total_bytes = capacity_ + kMiB,
             .available_bytes = capacity_}}};
}

std::optional<platform::VolumeSpace> PretendDisk::volume_space(const std::string& path) {
  if (!tells_its_space || !holds(path)) return std::nullopt;
  // Reserved bytes count as free but not as available. With 40960 bytes left and 8192 reserved, 12
  // clusters are free and 10 available; parts of a cluster are rounded away.
  return platform::VolumeSpace{.cluster_size = kClusterSize,
                               .total_clusters = (capacity_ + reserved_bytes + kMiB) / kClusterSize,
                               .free_clusters = (available() + reserved_bytes) / kClusterSize,
                               .available_clusters = available() / kClusterSize};
}

bool PretendDisk::same_volume(const std::string& path, const std::string& other_path) {
  return holds(path) && holds(other_path);
}

Result<std::unique_ptr<platform::OutputFile>> PretendDisk::open_output(const platform::Folder& folder,
                                                                       const std::string& name,
                                                                       platform::CreateMode mode) {
  if (!holds(folder.path())) return TestSystem::open_output(folder, name, mode);
  // The real file gives `path_exists` something to find and lets the file system apply `mode`. A
  // failure returns here, before `CountedFile` resets the size recorded for that path.
  TRY(System::create_file(folder, name, mode));
  return std::make_unique<CountedFile>(*this, platform::join_path(folder.path(), name));
}

bool PretendDisk::holds(const std::string& path) const {
  // The name of the root is random, and Windows has several ways to write what leads up to it.
  return path.contains(platform::split_path(mount()).name);
}

std::uint64_t PretendDisk::available() {
  // Nothing reports a deletion, so files that are gone are dropped here, which gives their room
  // back. The subtraction below cannot go under zero, because `write_some` refuses whatever
  // exceeds the rest.
  std::erase_if(sizes_, [](const auto& file) { return !platform::path_exists(file.first); });
  std::uint64_t rest = capacity_;
  for (const auto& [path, size] : sizes_) rest -= size;
  return rest;
}

}  // namespace morvane::test
