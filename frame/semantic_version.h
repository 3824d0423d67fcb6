#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::frame {

/// A version as Semantic Versioning 2.0.0 writes and orders it, such as "1.4.0-beta.2+build7".
class SemanticVersion {
 public:
  [[nodiscard]] static std::optional<SemanticVersion> parse(std::string_view text);

  /// Versions that differ only in what follows the "+" are equivalent.
  std::weak_ordering operator<=>(const SemanticVersion& other) const;

 private:
  using Identifiers = std::vector<std::string>;

  /// Major, minor and patch. As texts they can have any length.
  Identifiers release_;
  Identifiers pre_release_;
};

}  // namespace morvane::frame
