#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace morvane {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline constexpr std::uint64_t kKiB = 1024;
inline constexpr std::uint64_t kMiB = 1024 * kKiB;
inline constexpr std::uint64_t kGiB = 1024 * kMiB;

inline ByteView as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view as_text(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// Whether `expected` stands at `offset`; false when `bytes` end before it does.
inline bool has_bytes_at(ByteView bytes, std::size_t offset, std::string_view expected) {
  return offset <= bytes.size() && as_text(bytes.subspan(offset)).starts_with(expected);
}

/// How many units of `divisor` it takes to hold `amount`. Cannot overflow.
constexpr std::uint64_t divide_up(std::uint64_t amount, std::uint64_t divisor) {
  return amount / divisor + (amount % divisor != 0 ? 1 : 0);
}

namespace detail {

enum class ByteOrder { LowFirst, HighFirst };

template <class T, ByteOrder order>
T read_number(ByteView bytes, std::size_t offset) {
  assert(offset + sizeof(T) <= bytes.size());
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value = static_cast<T>(value << 8 | bytes[offset + (order == ByteOrder::HighFirst ? i : sizeof(T) - 1 - i)]);
  }
  return value;
}

}  // namespace detail

/// Little-endian and big-endian numbers. The caller makes sure that the number lies within `bytes`.
inline constexpr auto& read_le16 = detail::read_number<std::uint16_t, detail::ByteOrder::LowFirst>;
inline constexpr auto& read_le32 = detail::read_number<std::uint32_t, detail::ByteOrder::LowFirst>;
inline constexpr auto& read_le64 = detail::read_number<std::uint64_t, detail::ByteOrder::LowFirst>;
inline constexpr auto& read_be16 = detail::read_number<std::uint16_t, detail::ByteOrder::HighFirst>;
inline constexpr auto& read_be32 = detail::read_number<std::uint32_t, detail::ByteOrder::HighFirst>;
inline constexpr auto& read_be64 = detail::read_number<std::uint64_t, detail::ByteOrder::HighFirst>;

}  // namespace morvane
