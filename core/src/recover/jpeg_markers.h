#pragma once

#include "base/bytes.h"

// A JPEG file is a row of segments. Each begins with FF and its marker, and most go on with their length, which
// counts itself but not those two bytes.

namespace morvane::jpeg {

/// The marker that starts an image, and the FF of the segment after it.
inline constexpr std::string_view kSignature = "\xFF\xD8\xFF";
inline constexpr std::string_view kEndOfImage = "\xFF\xD9";

inline constexpr std::uint8_t kMarkerPrefix = 0xFF;
inline constexpr std::uint8_t kStartOfScan = 0xDA;
inline constexpr std::size_t kMarkerSize = 2;
inline constexpr std::size_t kSegmentHeaderSize = 4;

/// The size of the whole segment whose header `bytes` begin with.
[[nodiscard]] inline std::size_t segment_size(ByteView bytes) {
  return kMarkerSize + read_be16(bytes, kMarkerSize);
}

}  // namespace morvane::jpeg
