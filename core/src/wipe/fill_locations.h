#pragma once

#include "platform/system.h"

// Where fill files may go and what they are called.

namespace morvane {

struct FillLocation {
  std::string folder;
  /// Begins the name of every fill file in the folder, and is all that they are known by.
  std::string_view prefix;
  /// A folder of our own, made for a cleaning and removed after it; otherwise the root of the volume.
  bool is_private = false;
};

/// The folders in which a user may write when the root of their volume is closed.
struct UserFolders {
  std::optional<std::string> local_app_data;
  std::optional<std::string> home;
  std::string temporary;

  [[nodiscard]] static UserFolders from_environment();
};

/// The places to try, in order: the root, then a private folder below each of the user's folders on that volume.
/// Nothing is created.
[[nodiscard]] std::vector<FillLocation> fill_locations(platform::System& system, const std::string& mount,
                                                       const UserFolders& user = UserFolders::from_environment());

[[nodiscard]] FillLocation private_location(std::string_view parent);

/// A private folder is never reached through a link in its place: others can write beside it.
Result<platform::Folder> open_location(const FillLocation& location);

[[nodiscard]] std::string fill_file_name(const FillLocation& location, std::uint32_t index);

}  // namespace morvane
