#pragma once

#include "rig/tools.h"

namespace morvane::test {

/// A Wine prefix of the test's own, with the stand-in for PowerShell. Its drive Z: is this machine: never fill it.
class Wine {
 public:
  Wine();
  ~Wine();

  /// Gives a lower-case `letter` to a folder, and to the image or device that "\\.\X:" opens. Wine reads the letters
  /// when its first program starts, but follows them anew at every open.
  void add_drive(char letter, const std::string& folder, const std::string& device = "") const;

  /// Ends all its programs, so that the next one finds the drives and the registry as they are now.
  void restart() const;

  /// `words` as Wine runs them; "NAME=value" words in `environment` are set for it.
  [[nodiscard]] Words command(const Words& words, const Words& environment = {}) const;
  /// The command that starts the application without its window, for a `RemoteApp`.
  [[nodiscard]] Words headless(const Words& environment = {}) const;

  /// Where the drive C:, and the application's data folder on it, lie on this machine.
  [[nodiscard]] std::string drive_c() const { return prefix_ + "/drive_c"; }
  [[nodiscard]] std::string data_folder() const;
  /// A path of this machine as Windows programs name it.
  [[nodiscard]] static std::string windows_path(std::string path);

  /// Writes where Edge's updater would have put the WebView2 runtime, under "HKLM" or "HKCU".
  void register_webview_runtime(const std::string& root, const std::string& folder) const;

  /// Waits until PowerShell has been started, and gives the script that it decoded.
  [[nodiscard]] std::string await_prompt() const;
  /// "yes" lets it start the script's helper; a number makes it end with that exit code.
  void answer_prompt(std::string_view answer) const;

 private:
  TempFolder folder_;
  std::string prefix_;
};

}  // namespace morvane::test
