#pragma once

#include <utility>

#include "base/bytes.h"

namespace morvane {

/// The first index below `count` at which `matches` holds, or `count`. Given a test without branches, the compiler
/// tries a whole block at a time, so no content can make the search slow.
template <class Test>
[[nodiscard]] std::size_t find_index(std::size_t count, Test matches) {
  constexpr std::size_t kBlock = 64;
  std::size_t index = 0;
  for (; index + kBlock <= count; index += kBlock) {
    std::uint8_t any = 0;
    for (std::size_t i = 0; i < kBlock; ++i) any |= static_cast<std::uint8_t>(matches(index + i));
    if (any != 0) break;
  }
  while (index < count && !matches(index)) ++index;
  return index;
}

/// The bytes that end the files of one format.
struct EndMarker {
  std::size_t size;
  /// The first of `places` offsets from `bytes` at which the marker begins, or `places`.
  std::size_t (*find)(const std::uint8_t* bytes, std::size_t places);
};

template <std::uint8_t... marker>
inline constexpr EndMarker kEndMarker{sizeof...(marker), [](const std::uint8_t* bytes, std::size_t places) {
                                        return find_index(places, [bytes](std::size_t index) {
                                          std::uint8_t difference = 0;
                                          ((difference |= static_cast<std::uint8_t>(bytes[index++] ^ marker)), ...);
                                          return difference == 0;
                                        });
                                      }};

}  // namespace morvane
