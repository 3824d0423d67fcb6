#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace morvane {

/// Standard Base64 with padding and without line breaks.
[[nodiscard]] std::string encode_base64(ByteView bytes);

/// The bytes of standard, padded Base64; nothing when `text` is anything else.
[[nodiscard]] std::optional<Bytes> decode_base64(std::string_view text);

}  // namespace morvane
