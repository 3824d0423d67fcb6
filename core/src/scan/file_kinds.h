#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

// The labels by which the user is told what kind of file something is, and what one cluster can tell about itself.

namespace morvane {

/// "Photo (JPEG)" for "a.jpg"; "File (.dat)" or "File" where the extension says nothing.
[[nodiscard]] std::string kind_label_by_extension(std::string_view name);

/// The label of content that begins with a known signature. It looks at 16 bytes at most.
[[nodiscard]] std::optional<std::string_view> kind_label_by_header(ByteView content);

/// Whether a file's name and its content tell the same kind, or the name tells too little to doubt it.
[[nodiscard]] bool labels_agree(std::string_view extension_label, std::string_view header_label);

/// Whether a cluster is all 00 or all FF, as formatting, cleaning and erased flash memory leave it.
[[nodiscard]] bool cluster_is_empty(ByteView cluster);

/// Whether the first KiB of a cluster is text, possibly followed by zeros.
[[nodiscard]] bool looks_like_text(ByteView cluster);

}  // namespace morvane
