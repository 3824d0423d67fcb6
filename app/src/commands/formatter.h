#pragma once

#include "app/context.h"
#include "core/wipe/dot_files.h"
#include "core/wipe/format.h"
#include "core/wipe/format_options.h"

// The commands that format a disk or rid it of "._" files. They take no job slot and answer when they are done.

namespace morvane {

/// Never fails: a disk that cannot be formatted is answered with the reason.
Result<FormatChoices> format_options(const Context& context, const std::string& mount);
Result<FormatResult> format_disk(const Context& context, const std::string& mount, const std::string& fs,
                                 const std::string& name);

/// Nothing for the startup disk.
Result<std::optional<DotFileCount>> count_dot_files(const Context& context, const std::string& mount);
Result<DotCleanResult> clean_dot_files(const Context& context, const std::string& mount);

}  // namespace morvane
