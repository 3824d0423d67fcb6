#pragma once

#include <functional>
#include <memory>

#include "base/result.h"
#include "frame/configuration.h"

namespace morvane::frame {

/// The one window with its web view, which each system makes in its own way. It belongs to the thread that opened it.
class Window {
 public:
  /// Takes a message that the page has posted, on the window's thread.
  using Receiver = std::function<void(std::string_view)>;

  virtual ~Window() = default;

  /// Shows the window and starts to load the page. `configuration` outlives the window.
  static Result<std::unique_ptr<Window>> open(const Configuration& configuration, Receiver receive);

  /// The event loop. When it returns, the window has left the screen and the web view is closed.
  /// When Windows shuts down or the user logs off there is no time for that, and `end_now` is called from inside it.
  virtual void run(std::function<void()> end_now) = 0;

  // The rest is for any thread, also after the event loop has ended.

  /// Ends the event loop, as the user does by closing the window. Does not wait.
  virtual void close() = 0;
  /// Hands a text to the page's bridge as data, in the order of the calls. Does not wait.
  virtual void send(std::string message) = 0;
  /// Waits until the user has closed the system's folder picker, so it is not for the window's own thread.
  virtual std::optional<std::string> pick_folder(const std::string& title,
                                                 const std::optional<std::string>& start_folder) = 0;
};

}  // namespace morvane::frame
