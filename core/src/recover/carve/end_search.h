#pragma once

#include "core/recover/carve/byte_search.h"
#include "core/recover/carve/run_reader.h"

namespace morvane {

/// Looks for the end marker of one format. It remembers the stretch that has none, so that a thousand files which
/// never end cost no more than one.
class EndSearch {
 public:
  explicit EndSearch(EndMarker marker) : marker_(marker) {}

  /// The offset of the first marker that lies wholly between `from` and `limit`, for the file that begins at `start`.
  /// Neither `start` nor `limit` goes back from one call to the next.
  [[nodiscard]] std::optional<std::uint64_t> find_pattern(RunReader& reader, std::uint64_t start, std::uint64_t from,
                                                          std::uint64_t limit);

 private:
  /// Moves `position` on to the next marker and says true, or else as far towards `stop` as can be read.
  bool advance(RunReader& reader, std::uint64_t& position, std::uint64_t stop) const;

  EndMarker marker_;
  /// No marker begins from the first of these offsets up to the second.
  std::uint64_t clear_from_ = 0;
  std::uint64_t clear_to_ = 0;
};

}  // namespace morvane
