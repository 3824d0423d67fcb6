#pragma once

#include "rig/display.h"
#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/web_driver.h"

namespace morvane::test {

/// How a `Window` starts the program.
struct Launch {
  std::string executable = built("morvane");
  /// Root when there is none. A user runs a copy of an executable that still lies in the build folder.
  const PlainUser* user = nullptr;
  /// "NAME=value" words.
  Words environment;
  Words arguments;
};

/// The real Linux program in its window, driven as a user would. As an `AppClient` it also calls commands through the
/// page's bridge. Elements are named by CSS selectors. Waiting in vain fails the test.
class Window final : public AppClient {
 public:
  static constexpr const char* kTitle = "Morvane";

  /// Returns when the page has loaded; it may still be waiting for its disks.
  explicit Window(const Display& display, const Launch& launch = {});
  /// Kills a program that still runs.
  ~Window() override;

  /// Runs the body of an async function, which finds its values in `arguments`, and gives what it returns.
  Json evaluate(std::string_view script, Json::Array arguments = {});
  /// Waits until a JavaScript expression is true.
  void await_condition(std::string_view expression);

  /// Whether the first element that matches is drawn.
  [[nodiscard]] bool shows(std::string_view selector);
  void await_element(std::string_view selector);
  /// The text as the user reads it, of an element that is drawn.
  [[nodiscard]] std::string text_of(std::string_view selector);
  /// Waits until the element's text contains `part`, and gives all of it.
  std::string await_text(std::string_view selector, std::string_view part);

  /// Each waits until the element is drawn and enabled.
  void click(std::string_view selector);
  /// Replaces the text of a field.
  void type(std::string_view selector, std::string_view text);
  /// Chooses the option of a <select> that has this value, once there is one.
  void select(std::string_view selector, std::string_view value);

  void save_screenshot(const std::string& png_path);

  /// Makes these events reach `events` and `await_job`.
  void listen(const Words& event_names);

  /// Each waits for the folder picker and closes it. The path is typed, which is only reliable in ASCII.
  void pick_folder(const std::string& path);
  /// Takes the folder in which it stands.
  void confirm_picker();
  void cancel_picker();

  /// Asks the window to close, as a window manager does.
  void close() const { display_.close_window(kTitle); }
  [[nodiscard]] bool has_ended() const;
  /// Waits for the end of the process.
  [[nodiscard]] int exit_code() const;
  /// What the program has written to standard error so far.
  [[nodiscard]] std::string error_output() const { return get_file(folder_ / "errors"); }

  [[nodiscard]] const WebDriver& driver() const { return driver_; }

 private:
  void send(const std::string& message) override;
  void fetch_messages() override;
  /// The driver's path of an element, once it can be used.
  std::string usable_element(std::string_view selector);

  const Display& display_;
  TempFolder folder_;
  WebDriver driver_;
};

}  // namespace morvane::test
