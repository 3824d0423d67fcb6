#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace morvane::frame {

/// A file of the page, embedded in the executable.
struct Asset {
  /// A path that begins with "/".
  std::string_view key;
  std::string_view brotli_stream;
};

struct AssetTable {
  std::span<const Asset> assets;
  /// SHA-256 of the page's script.
  ByteView script_digest;
};

/// The content of the asset with exactly this key, decompressed anew; nothing when there is none or it is damaged.
[[nodiscard]] std::optional<std::string> find_asset(const AssetTable& table, std::string_view key);

}  // namespace morvane::frame
