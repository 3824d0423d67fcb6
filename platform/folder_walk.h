#pragma once

#include <functional>

#include "platform/folder.h"

namespace morvane::platform {

enum class WalkStep { Continue, SkipFolder, Stop };

/// Called for every entry. `depth` is that of `parent`: 0 for the folder where the walk began.
using EntryVisitor = std::function<WalkStep(const Folder& parent, const FolderEntry& entry, std::size_t depth)>;
/// Called when the walk is done with a sub-folder and has closed it; `listed` says whether it could be read.
using LeaveVisitor = std::function<void(const Folder& parent, const std::string& name, const Result<>& listed)>;

/// Visits everything below `top` without ever following a link: all entries of a folder first, then its sub-folders
/// from the last to the first. Deep nesting takes no call stack. Fails only when `top` cannot be listed.
Result<> walk_folder(const Folder& top, const EntryVisitor& visit, const LeaveVisitor& leave = {});

/// Removes everything in `folder`, read-only files too; a link is removed itself. It goes on after a failure and
/// gives the first one.
Result<> empty_folder(const Folder& folder);

/// Removes the folder at `path` with everything in it, or the file or link that stands there instead.
Result<> remove_tree(const std::string& path);

}  // namespace morvane::platform
