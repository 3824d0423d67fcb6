#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace morvane::frame {

/// WebKit asks fontconfig for each family of the page's font stack in turn, once for every size and weight that the
/// page uses, and each family that the machine lacks costs it a slow search before it moves on. Where the stack begins
/// with the families of other systems, that was a good part of the start. These are fontconfig rules under which each
/// family that WebKit would surely pass over under `configuration`, up to the first that it may take, is that one:
/// WebKit then draws what the stack would have given it, at once. A family that the configuration holds another to be
/// as good as counts as one that WebKit may take, so nothing that the user has set up is overridden. The rules come
/// before an include of `system_configuration`, and are empty where the first family may be taken. The stack ends in a
/// generic family.
[[nodiscard]] std::string interface_font_rules(FcConfig* configuration, const std::vector<std::string>& stack,
                                               const std::string& system_configuration);

/// Writes those rules, for the font configuration that would be read otherwise, to fonts.conf in `folder` and has the
/// processes that the program starts from now on read them in its place. Before any thread or toolkit is started. Where
/// the rules can't be written, everything stays as it was.
void use_interface_font_rules(const std::vector<std::string>& stack, const std::string& folder);

}  // namespace morvane::frame
