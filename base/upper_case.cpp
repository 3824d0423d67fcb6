#include <algorithm>

#include "base/text.h"

namespace morvane {
namespace {

struct Mapping {
  char32_t character;
  /// Up to three, and a zero behind them.
  char32_t capitals[4];
};

/// The first row of a character counts: the full mappings stand before the simple ones.
constexpr Mapping kMappings[] = {
#include "upper_case.inc"
};

}  // namespace

std::string to_upper(std::string_view text) {
  std::u32string upper;
  for (const char32_t character : decode_utf8(text)) {
    const Mapping* mapping = std::ranges::find(kMappings, character, &Mapping::character);
    upper += mapping == std::end(kMappings) ? std::u32string_view(&character, 1) : mapping->capitals;
  }
  return encode_utf8(upper);
}

}  // namespace morvane
