#pragma once

#include "core/recover/carve/chain_walker.h"
#include "core/recover/carve/end_search.h"

namespace morvane {

struct CarvedFile {
  std::string_view kind;
  /// Without the dot.
  std::string_view extension;
  /// At least 1; the file ends within its run of free clusters.
  std::uint64_t size = 0;

  bool operator==(const CarvedFile&) const = default;
};

struct CarveLimits {
  /// How far from its start the end of a file is looked for.
  std::uint64_t jpeg = 128 * kMiB;
  std::uint64_t png = 256 * kMiB;
  std::uint64_t pdf = 256 * kMiB;
  std::uint64_t zip = kGiB;
  /// For each format that has chains; about 16 MiB.
  std::size_t shortcuts = 262'144;
};

/// Tells whole files by their content. Each format has a source file of its own.
class Carver {
 public:
  explicit Carver(RunReader& reader, const CarveLimits& limits = {}) : reader_(reader), limits_(limits) {}

  /// The file that begins at `start`, the offset of a cluster in the reader's run; nothing also when it is malformed,
  /// unreadable or longer than the run. Ask in the order of the disk, and not within a file that was found: the time
  /// then grows only with the free space, whatever that holds.
  [[nodiscard]] std::optional<CarvedFile> carve_at_cluster(std::uint64_t start);

 private:
  std::optional<CarvedFile> carve_jpeg(std::uint64_t start);
  std::optional<CarvedFile> carve_png(std::uint64_t start);
  std::optional<CarvedFile> carve_iso_media(std::uint64_t start, ByteView header);
  std::optional<CarvedFile> carve_pdf(std::uint64_t start);
  std::optional<CarvedFile> carve_zip(std::uint64_t start);
  static std::optional<CarvedFile> carve_riff(ByteView header);
  static std::optional<CarvedFile> carve_sqlite(ByteView header);

  [[nodiscard]] std::uint64_t limit_of(std::uint64_t start, std::uint64_t cap) const {
    return std::min(start + cap, reader_.end());
  }

  RunReader& reader_;
  CarveLimits limits_;
  ChainWalker jpeg_segments_{limits_.shortcuts};
  ChainWalker png_chunks_{limits_.shortcuts};
  ChainWalker boxes_{limits_.shortcuts};
  EndSearch jpeg_end_{kEndMarker<0xFF, 0xD9>};
  EndSearch pdf_end_{kEndMarker<'%', '%', 'E', 'O', 'F'>};
  EndSearch zip_end_{kEndMarker<'P', 'K', 0x05, 0x06>};
};

}  // namespace morvane
