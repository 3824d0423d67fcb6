#include "core/recover/carve/carver.h"

namespace morvane {

std::optional<CarvedFile> Carver::carve_pdf(std::uint64_t start) {
  constexpr std::size_t kMarkerSize = std::string_view("%%EOF").size();
  const std::optional<std::uint64_t> marker =
      pdf_end_.find_pattern(reader_, start, start, limit_of(start, limits_.pdf));
  if (!marker) return std::nullopt;

  // One line end belongs to the marker: CR LF, CR or LF.
  std::uint64_t end = *marker + kMarkerSize;
  for (const std::string_view character : {"\r", "\n"}) {
    if (has_bytes_at(reader_.bytes_from(end, 1), 0, character)) ++end;
  }
  return CarvedFile{"PDF document", "pdf", end - start};
}

}  // namespace morvane
