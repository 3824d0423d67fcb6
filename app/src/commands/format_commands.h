#pragma once

#include "app/context.h"
#include "core/wipe/format.h"
#include "core/wipe/format_options.h"

// The commands that format a disk. They take no job slot and answer when they are done.

namespace morvane {

/// Never fails: a disk that cannot be formatted is answered with the reason.
Result<FormatChoices> format_options(const Context& context, const std::string& mount);
Result<FormatResult> format_disk(const Context& context, const std::string& mount, const std::string& fs,
                                 const std::string& name);

}  // namespace morvane
