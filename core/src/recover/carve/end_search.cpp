#include "core/recover/carve/end_search.h"

namespace morvane {

std::optional<std::uint64_t> EndSearch::find_pattern(RunReader& reader, std::uint64_t start, std::uint64_t from,
                                                     std::uint64_t limit) {
  if (from + marker_.size > limit) return std::nullopt;
  if (clear_to_ <= start) clear_from_ = clear_to_ = from;

  if (std::uint64_t position = from; position < clear_from_) {
    if (advance(reader, position, clear_from_)) return position;
    if (position < clear_from_) return std::nullopt;
    clear_from_ = from;
  }
  // The stretch grows from its own end even when `from` lies beyond it, since the next files may still need it. Only
  // a marker in between makes it worthless: those files end there.
  while (advance(reader, clear_to_, limit - marker_.size + 1)) {
    if (clear_to_ >= from) return clear_to_;
    clear_from_ = clear_to_ = from;
  }
  return std::nullopt;
}

bool EndSearch::advance(RunReader& reader, std::uint64_t& position, std::uint64_t stop) const {
  while (position < stop) {
    const ByteView bytes = reader.bytes_from(position, marker_.size);
    if (bytes.empty()) return false;
    const std::size_t places = std::min(bytes.size() - marker_.size + 1, stop - position);
    const std::size_t passed = marker_.find(bytes.data(), places);
    position += passed;
    if (passed < places) return true;
  }
  return false;
}

}  // namespace morvane
