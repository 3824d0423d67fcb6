#include "core/recover/carve/carver.h"

namespace morvane {

std::optional<CarvedFile> Carver::carve_sqlite(ByteView header) {
  constexpr std::size_t kPageSize = 16;
  constexpr std::size_t kPageCount = 28;
  // It does not fit the field's 16 bits, so it is stored as 1.
  constexpr std::uint64_t kLargestPage = 64 * kKiB;

  const std::uint64_t stored_page_size = read_be16(header, kPageSize);
  const std::uint64_t size = (stored_page_size == 1 ? kLargestPage : stored_page_size) * read_be32(header, kPageCount);
  if (size == 0) return std::nullopt;
  return CarvedFile{"Database (SQLite)", "sqlite", size};
}

}  // namespace morvane
