#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

namespace morvane::frame {

/// Shows the desktop's folder picker over `owner` and returns. `on_closed` gets the folder, or nothing.
void show_folder_picker(GtkWindow* owner, const std::string& title, const std::optional<std::string>& start_folder,
                        std::function<void(std::optional<std::string>)> on_closed);

}  // namespace morvane::frame
