// Takes the input as a whole volume through open, scan, search, previews and copy.

#include <cstring>

#include "core/recover/copy.h"
#include "core/recover/search.h"
#include "core/scan/scan.h"
#include "support/files.h"
#include "support/results.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

/// Enough to meet names that collide, and few enough to keep a run short.
constexpr std::size_t kMostCopied = 16;
/// Follows the input on the device, so that a small input can hold the start of a large photo.
constexpr std::size_t kZeroTail = 256 * kKiB;

Result<std::size_t> watch(const Operation& next) {
  if (next.kind == Operation::Kind::Lock || next.kind == Operation::Kind::Write) give_up("the volume was written to");
  if (next.kind == Operation::Kind::CreateFile && !platform::is_plain_name(next.name)) give_up("a name is a path");
  return next.length;
}

void take_volume(ByteView image) {
  // Static, so that the memory of the image is not asked for anew every time.
  static TestSystem system;
  Bytes& device = system.images["volume"];
  device.resize(image.size() + kZeroTail);
  std::memcpy(device.data(), image.data(), image.size());
  std::memset(device.data() + image.size(), 0, kZeroTail);
  system.intercept = watch;
  const DiskResult<VolumeGeometry> volume = open_volume(system, "volume");
  if (!volume) return;

  const CancelFlag cancel = false;
  const auto unseen = [](const auto& /*progress*/) {};
  std::ignore = scan_free_space(system, "volume", true, cancel, unseen);

  const TempFolder output;
  DiskResult<FindResult> found = find_deleted_files(system, "volume", output.path(), cancel, unseen);
  if (!found) return;
  if (!found->truncated && found->scanned_bytes != found->free_bytes) give_up("free space was left out");
  for (const DeletedFile& file : found->files) {
    std::uint64_t clusters = 0;
    for (const Extent& extent : file.extents)
      clusters += volume->holds(extent.cluster, extent.count) ? extent.count : 0;
    if (clusters == 0 || clusters != divide_up(file.size, volume->cluster_size))
      give_up("extents do not fit their file");
  }

  found->files.resize(std::min(found->files.size(), kMostCopied));
  const RecoverJob job{found->files, output.path()};
  const RecoverResult result = must(copy_deleted_files(system, "volume", job, cancel, unseen));
  if (result.recovered + result.failed.size() != job.files.size()) give_up("a file has no outcome");
}

}  // namespace
}  // namespace morvane::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvane::test::take_volume({data, size});
  return 0;
}
