#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

// Names from a disk can hold anything. Those of recovered files follow Windows' rules on every system, since the
// files may well be taken there.

namespace morvane {

/// `name` as the name of one file or folder: never empty, a path or a device. Nor does it end in a dot or a blank,
/// with which other programs could not open it.
[[nodiscard]] std::string sanitize_file_name(std::string_view name);

/// "photo (2).jpg" for "photo.jpg" and 2.
[[nodiscard]] std::string numbered_file_name(std::string_view name, std::uint64_t number);

/// Where a number goes: before a file's extension, or after the whole name of a folder ("Photos 2.1 (2)").
enum class NamedItem { File, Folder };

/// `name` for 1, and its form with `number` after that.
[[nodiscard]] std::string free_name_candidate(std::string_view name, std::uint64_t number, NamedItem item);

/// What `create` gives for `name` or, while it fails because that is taken, for its numbered forms from 2 on.
template <class Create>
auto create_under_free_name(std::string_view name, NamedItem item, const Create& create) {
  for (std::uint64_t number = 1;; ++number) {
    auto created = create(free_name_candidate(name, number, item));
    if (created || created.error().kind != ErrorKind::AlreadyExists) return created;
  }
}

}  // namespace morvane
