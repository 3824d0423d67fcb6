#pragma once

#include <string>
#include <vector>

#include "frame/assets.h"

namespace morvane::frame {

/// Where the frame answers the page's requests: on a scheme of its own, or, in a web view that has no such schemes,
/// on an HTTP origin whose requests never reach the network.
inline constexpr std::string_view kScheme = "morvane";
inline constexpr std::string_view kHttpOrigin = "http://morvane.localhost";

/// The inside of a window, in logical pixels.
struct Size {
  int width = 0;
  int height = 0;
};

struct WindowSettings {
  std::string title;
  /// The keys of two assets. The icon is for a system whose executables carry none.
  std::string page;
  std::string icon;
  Size size;
  Size least_size;
  /// The page's font stack, in the order in which its stylesheet names it for the whole document. On Linux, the web
  /// view learns before it starts which of these families the machine lacks.
  std::vector<std::string> font_families;
};

/// What an application is made from.
struct Configuration {
  /// Names the application's folders among those of the user.
  std::string identifier;
  WindowSettings window;
  /// Without script sources: the frame adds those.
  std::string security_policy;
  AssetTable assets;
  /// Whether the WebDriver that started the program may drive the page.
  bool automation = false;
};

}  // namespace morvane::frame
