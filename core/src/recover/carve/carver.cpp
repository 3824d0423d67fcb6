/*
 * Chooses a format by the signature in the first 32 bytes at a cluster and leaves the rest to the
 * method of that format.
 */
#include "core/recover/carve/carver.h"

#include "core/recover/jpeg_markers.h"

namespace morvane {

std::optional<CarvedFile> Carver::carve_at_cluster(std::uint64_t start) {
  using namespace std::string_view_literals;
  constexpr std::size_t kHeaderSize = 32;

  const std::optional<CarvedFile> file = [&]() -> std::optional<CarvedFile> {
    const ByteView header = reader_.bytes_from(start, kHeaderSize);
    if (has_bytes_at(header, 0, jpeg::kSignature)) return carve_jpeg(start);
    if (has_bytes_at(header, 0, "\x89PNG\r\n\x1A\n")) return carve_png(start);
    if (has_bytes_at(header, 4, "ftyp")) return carve_iso_media(start, header);
    if (has_bytes_at(header, 0, "%PDF-")) return carve_pdf(start);
    if (has_bytes_at(header, 0, "PK\x03\x04")) return carve_zip(start);
    if (has_bytes_at(header, 0, "RIFF")) return carve_riff(header);
    // The suffix keeps the final zero in the signature.
    if (has_bytes_at(header, 0, "SQLite format 3\0"sv)) return carve_sqlite(header);
    return std::nullopt;
  }();
  // Subtracting cannot overflow, however large a size the header claims. From 8,000 in a run that
  // ends at 10,000, a size of 2,000 passes and 2,001 does not.
  return file && file->size <= reader_.end() - start ? file : std::nullopt;
}

}  // namespace morvane
