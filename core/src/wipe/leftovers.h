#pragma once

#include <stop_token>

#include "core/wipe/fill_locations.h"

// Removing fill files. What cannot be removed is passed over in silence; the next start tries again.

namespace morvane {

/// Deletes the files in `folder` whose names begin with the prefix of `location`.
void delete_fill_files(const platform::Folder& folder, const FillLocation& location);

/// Deletes the fill files of `location`, and its folder when that is private and then empty.
void remove_leftover_fill_files(const FillLocation& location);

/// The sole right to the fill files of a volume, also against other running copies of the program. A cleaning and the
/// removal at the start both take it. Nothing while somebody else has it.
[[nodiscard]] std::optional<platform::Handle> claim_fill_files(platform::System& system, const std::string& mount);

/// Removes what an interrupted cleaning left anywhere on one volume. The caller has the claim.
void remove_volume_leftovers(platform::System& system, const std::string& mount);

/// The same for every listed disk, except one that is being cleaned: there the cleaning has done it.
void remove_cleaning_leftovers(platform::System& system, const std::stop_token& stop);

}  // namespace morvane
