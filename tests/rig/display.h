#pragma once

#include "rig/tools.h"

namespace morvane::test {

/// An X server of the test's own. It has no window manager; what a test needs of one is here.
class Display {
 public:
  Display();

  /// The "DISPLAY=..." word that puts a program on it.
  [[nodiscard]] std::string variable() const { return "DISPLAY=" + name_; }

  [[nodiscard]] bool shows(const std::string& title) const { return find_window(title).has_value(); }
  /// The id of the window with this title, once it is on the screen.
  std::uint32_t await_window(const std::string& title) const;
  /// What xwininfo says of that window: its size, the limits of it and more.
  [[nodiscard]] std::string describe(const std::string& title) const;

  /// Writes what the screen shows in the place of that window.
  void save_screenshot(const std::string& title, const std::string& png_path) const;
  /// Waits until this pixel of the screen is neither black, grey nor white. It looks every millisecond.
  void await_colour(std::int16_t x, std::int16_t y) const;

  /// Asks the window to close, as its close button would.
  void close_window(const std::string& title) const;
  /// Gives it the keyboard and runs a command of xdotool, such as {"key", "Escape"}.
  void use_keyboard(const std::string& title, const Words& command) const;
  /// The same without waiting for the window; false when it is not there.
  bool try_keyboard(const std::string& title, const Words& command) const;

 private:
  [[nodiscard]] std::optional<std::uint32_t> find_window(const std::string& title) const;

  Guarded<std::string> number_;
  Child server_;
  std::string name_;
};

}  // namespace morvane::test
