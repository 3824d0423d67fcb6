#include "platform/system.h"

namespace morvane::platform {
namespace {

std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
}

}  // namespace

Result<> OutputFile::write_all(ByteView bytes) {
  return write_until_done(bytes, [this](ByteView rest) { return write_some(rest); });
}

Result<> write_until_done(ByteView bytes, const std::function<Result<std::size_t>(ByteView)>& write_some) {
  while (!bytes.empty()) {
    const Result<std::size_t> written = write_some(bytes);
    if (!written && written.error().kind == ErrorKind::Interrupted) continue;
    if (TRY(written) == 0) return fail("write zero");
    bytes = bytes.subspan(*written);
  }
  return {};
}

std::uint64_t VolumeSpace::free_bytes() const {
  return saturating_product(cluster_size, free_clusters);
}

std::uint64_t VolumeSpace::available_bytes() const {
  return saturating_product(cluster_size, available_clusters);
}

Result<> System::write_file(const Folder& folder, const std::string& name, std::string_view content) {
  const std::unique_ptr<OutputFile> file = TRY(create_file(folder, name, CreateMode::Replace));
  TRY(file->write_all(as_bytes(content)));
  return file->close();
}

}  // namespace morvane::platform
