#pragma once

#include "app/context.h"
#include "core/wipe/dot_files.h"

// The commands that rid a disk of "._" files. They take no job slot and answer when they are done.

namespace morvane {

/// Nothing for the startup disk.
Result<std::optional<DotFileCount>> count_dot_files(const Context& context, const std::string& mount);
Result<DotCleanResult> clean_dot_files(const Context& context, const std::string& mount);

}  // namespace morvane
