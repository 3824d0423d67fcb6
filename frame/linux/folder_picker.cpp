#include "frame/linux/folder_picker.h"

#include "frame/linux/glib.h"

namespace morvane::frame {

void show_folder_picker(GtkWindow* owner, const std::string& title, const std::optional<std::string>& start_folder,
                        std::function<void(std::optional<std::string>)> on_closed) {
  GtkFileChooserNative* picker =
      gtk_file_chooser_native_new(title.c_str(), owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  if (start_folder) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(picker), start_folder->c_str());
  connect(picker, "response", [on_closed = std::move(on_closed)](GtkFileChooser* closed, int response) {
    const Owned<GtkFileChooser> release(closed);
    // A place that is not in the file system has no file name.
    const Owned<char> folder(response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(closed) : nullptr);
    on_closed(folder ? std::optional<std::string>(folder.get()) : std::nullopt);
  });
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(picker), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(picker));
}

}  // namespace morvane::frame
