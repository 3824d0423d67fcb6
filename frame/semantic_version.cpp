/*
 * Parses version texts strictly and orders them by precedence. parse cuts the build and
 * pre-release parts off the end, checks what is left as three numbers, and keeps copies of all but
 * the build part, which is checked and then dropped. Numbers stay texts throughout, so none can
 * overflow; the comparison relies on parse having refused leading zeros.
 */
#include "frame/semantic_version.h"

#include <algorithm>
#include <tuple>

#include "base/text.h"

namespace morvane::frame {
namespace {

bool is_identifier(std::string_view text) {
  return !text.empty() &&
         to_ascii_lower(text).find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz-") == std::string::npos;
}

bool is_number(std::string_view text) {
  // "0" passes, but "01" and "00" do not.
  return is_ascii_digits(text) && (text == "0" || !text.starts_with('0'));
}

bool is_pre_release_identifier(std::string_view text) {
  // Digits alone must form a proper number, so "01" fails, while "01a" counts as a word and
  // passes.
  return is_ascii_digits(text) ? is_number(text) : is_identifier(text);
}

/// Cuts `text` at its first `mark`, and gives the identifiers that stood after it.
std::vector<std::string_view> cut_identifiers(std::string_view& text, char mark) {
  const std::size_t position = text.find(mark);
  if (position == std::string_view::npos) return {};
  const std::string_view rest = text.substr(position + 1);
  text = text.substr(0, position);
  return split(rest, '.');
}

/// Numbers come before words, and without leading zeros the longer number is the greater one.
std::weak_ordering compare(const std::vector<std::string>& left, const std::vector<std::string>& right) {
  // "9" ranks as (1, "9") and "10" as (2, "10"), so 9 comes first; a word gets the greatest
  // possible size and follows every number.
  const auto rank = [](std::string_view text) {
    return std::tuple(is_number(text) ? text.size() : std::string_view::npos, text);
  };
  // Where one list is the beginning of the other, the shorter comes first: "alpha" before
  // "alpha.1".
  return std::lexicographical_compare_three_way(
      left.begin(), left.end(), right.begin(), right.end(),
      [&](std::string_view one, std::string_view other) { return rank(one) <=> rank(other); });
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  // The "+" has to be cut first, since a build part may hold hyphens: "1.0.0+a-b" has no
  // pre-release.
  const std::vector<std::string_view> build = cut_identifiers(text, '+');
  const std::vector<std::string_view> pre_release = cut_identifiers(text, '-');
  const std::vector<std::string_view> release = split(text, '.');
  if (release.size() != 3 || !std::ranges::all_of(release, is_number) ||
      !std::ranges::all_of(pre_release, is_pre_release_identifier) || !std::ranges::all_of(build, is_identifier)) {
    return std::nullopt;
  }
  SemanticVersion version;
  version.release_.assign(release.begin(), release.end());
  version.pre_release_.assign(pre_release.begin(), pre_release.end());
  return version;
}

std::weak_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (const std::weak_ordering order = compare(release_, other.release_); std::is_neq(order)) return order;
  // A release comes after all its pre-releases.
  if (pre_release_.empty() || other.pre_release_.empty()) return pre_release_.empty() <=> other.pre_release_.empty();
  return compare(pre_release_, other.pre_release_);
}

}  // namespace morvane::frame
