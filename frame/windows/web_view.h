#pragma once

#include "frame/site.h"
#include "frame/window.h"
#include "frame/windows/webview2.h"

namespace morvane::frame {

/// A WebView2 view that shows the page and nothing else. Until it is attached, and once it is closed, it ignores what
/// it is told.
class WebView {
 public:
  WebView(const Configuration& configuration, ComPtr<webview2::Environment> environment, Window::Receiver receive);

  /// Fills `parent` with the view and starts to load the page. Handles the thread's messages meanwhile.
  Result<> attach(HWND parent);
  void close();

  void deliver(const std::wstring& message) const;
  /// Keeps up with a window message of the parent that changes its size, place or focus.
  void follow_parent(HWND parent, UINT message) const;

 private:
  Result<> leave_out_browser_features() const;
  Result<> serve_assets() const;
  Result<> keep_to_the_page() const;
  Result<> install_bridge() const;
  Result<> answer_request(webview2::ResourceArguments& arguments) const;

  Site site_;
  Window::Receiver receive_;
  ComPtr<webview2::Environment> environment_;
  ComPtr<webview2::Controller> controller_;
  ComPtr<webview2::View> view_;
};

}  // namespace morvane::frame
