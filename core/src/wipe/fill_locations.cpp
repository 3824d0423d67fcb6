/*
 * Works out where a fill may put its files on a volume and how those files are named. The volume's
 * root comes first in the list, and private folders below the user's own folders follow when they
 * lie on that volume. Filling and removal both build on these locations, so the prefix that names
 * a file on creation is the one that finds it for deletion.
 */
#include "core/wipe/fill_locations.h"

#include <algorithm>

#include "core/identifier.h"
#include "platform/environment.h"

namespace morvane {
namespace {

using platform::join_path;

// Removal compares names with the present prefixes, so after a change here the files that an
// interrupted earlier run left would stay on the disk.
constexpr std::string_view kRootPrefix = ".Morvaning.x";
constexpr std::string_view kPrivateFolder = ".Morvaning";
constexpr std::string_view kPrivatePrefix = "Morvaning.x";

/// Compares name by name, so the way in which the separators are written makes no difference.
bool same_path(const std::string& first, const std::string& second) {
  const platform::PathParts one = platform::split_path(first);
  const platform::PathParts other = platform::split_path(second);
  if (one.name != other.name) return false;
  // The recursion ends at parents with equal text or at an empty name, where there is nothing
  // further to split.
  return one.parent == other.parent || (!one.name.empty() && same_path(one.parent, other.parent));
}

bool same_location(const FillLocation& one, const FillLocation& other) {
  return one.is_private == other.is_private && one.prefix == other.prefix && same_path(one.folder, other.folder);
}

}  // namespace

UserFolders UserFolders::from_environment() {
  const std::optional<std::string> home = platform::environment_variable("HOME");
  return {.local_app_data = platform::environment_variable("LOCALAPPDATA"),
          .home = home ? home : platform::environment_variable("USERPROFILE"),
          .temporary = platform::temporary_folder()};
}

std::vector<FillLocation> fill_locations(platform::System& system, const std::string& mount, const UserFolders& user) {
  std::vector<FillLocation> locations{{.folder = mount, .prefix = kRootPrefix}};
  const auto add_below = [&](const std::optional<std::string>& base, std::initializer_list<std::string_view> names) {
    // A folder on another volume is left out, since files there would take space from the wrong
    // disk.
    if (!base || !system.same_volume(*base, mount)) return;
    std::string parent = *base;
    for (const std::string_view name : names) parent = join_path(parent, name);
    locations.push_back(private_location(parent));
  };
  add_below(user.local_app_data, {kIdentifier});
  add_below(user.home, {".cache", "morvane"});
  add_below(user.temporary, {});
  // Only neighbours are compared, and the first of them stays, so the order of trial is kept.
  locations.erase(std::ranges::unique(locations, same_location).begin(), locations.end());
  return locations;
}

FillLocation private_location(std::string_view parent) {
  return {.folder = join_path(parent, kPrivateFolder), .prefix = kPrivatePrefix, .is_private = true};
}

Result<platform::Folder> open_location(const FillLocation& location) {
  return platform::Folder::open(location.folder,
                                location.is_private ? platform::Links::Refuse : platform::Links::Follow);
}

std::string fill_file_name(const FillLocation& location, std::uint32_t index) {
  // Index 7 ends in "007"; from 1000 on the number just grows longer, so names stay distinct.
  return fmt::format("{}{:03}", location.prefix, index);
}

}  // namespace morvane
