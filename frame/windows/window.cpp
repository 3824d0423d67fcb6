#include "frame/window.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>

#include "frame/task_queue.h"
#include "frame/windows/folder_picker.h"
#include "frame/windows/message_loop.h"
#include "frame/windows/web_view.h"
#include "platform/folder.h"

namespace morvane::frame {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr UINT kRunTasks = WM_APP;

/// The executable's icon in the size that these two system metrics give; null when it has none.
HICON program_icon(int width_metric, int height_metric) {
  const auto extent = [](int metric) {
    constexpr int kUsualExtent = 32;
    const int pixels = GetSystemMetrics(metric);
    return pixels < 1 ? kUsualExtent : pixels;
  };
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), IDI_APPLICATION, IMAGE_ICON, extent(width_metric),
                                       extent(height_metric), 0));
}

class WindowsWindow final : public Window {
 public:
  WindowsWindow(const Configuration& configuration, ComPtr<webview2::Environment> environment, Receiver receive)
      : settings_(configuration.window), view_(configuration, std::move(environment), std::move(receive)) {}

  ~WindowsWindow() override { destroy(); }

  Result<> create() {
    const WNDCLASSEXW window_class{.cbSize = sizeof window_class,
                                   .lpfnWndProc = dispatch,
                                   .hInstance = GetModuleHandleW(nullptr),
                                   .hIcon = program_icon(SM_CXICON, SM_CYICON),
                                   .hCursor = LoadCursorW(nullptr, IDC_ARROW),
                                   .hbrBackground = GetSysColorBrush(COLOR_WINDOW),
                                   .lpszClassName = L"main",
                                   .hIconSm = program_icon(SM_CXSMICON, SM_CYSMICON)};
    if (!RegisterClassExW(&window_class)) return platform::os_error();
    window_ = CreateWindowExW(0, window_class.lpszClassName, platform::to_wide(settings_.title).c_str(), kStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              window_class.hInstance, nullptr);
    if (!window_) return platform::os_error();
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    // Only now is it known on which screen the window is, and so how large its pixels are.
    const POINT size = outer_size(settings_.size);
    const RECT room = work_area();
    RECT offered{};
    GetWindowRect(window_, &offered);
    SetWindowPos(window_, nullptr, std::min(offered.left, room.right - size.x),
                 std::min(offered.top, room.bottom - size.y), size.x, size.y, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, SW_SHOW);
    return view_.attach(window_);
  }

  void run(std::function<void()> end_now) override {
    end_now_ = std::move(end_now);
    loop_.run();
    // The exit may have long to wait for a job, and no window that does not respond may stay on the screen.
    destroy();
  }

  void close() override {
    tasks_.post([this] { loop_.end(); });
  }

  void send(std::string message) override {
    tasks_.post([this, text = platform::to_wide(message)] { view_.deliver(text); });
  }

  std::optional<std::string> pick_folder(const std::string& title,
                                         const std::optional<std::string>& start_folder) override {
    return run_folder_picker(window_, title, start_folder);
  }

 private:
  static LRESULT CALLBACK dispatch(HWND window, UINT message, WPARAM first, LPARAM second) {
    auto* self = reinterpret_cast<WindowsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self && self->handle(message, first, second) ? 0 : DefWindowProcW(window, message, first, second);
  }

  /// False for a message that Windows is to handle as usual.
  bool handle(UINT message, WPARAM flag, LPARAM detail) {
    switch (message) {
      case kRunTasks:
        tasks_.run_pending();
        return true;
      case WM_CLOSE:
        loop_.end();
        return true;
      case WM_ENDSESSION:
        // Once this message is answered, the process can be ended at any moment.
        if (flag && end_now_) end_now_();
        return true;
      case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(detail)->ptMinTrackSize = outer_size(settings_.least_size);
        return true;
      case WM_DPICHANGED: {
        const RECT& place = *reinterpret_cast<const RECT*>(detail);
        SetWindowPos(window_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
      }
      default:
        view_.follow_parent(window_, message);
        return false;
    }
  }

  /// The window's screen without the task bar.
  [[nodiscard]] RECT work_area() const {
    MONITORINFO screen{.cbSize = sizeof screen, .rcWork = {0, 0, LONG_MAX, LONG_MAX}};
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &screen);
    return screen.rcWork;
  }

  /// With the frame, in the pixels of the window's screen, and no larger than that: a scaled laptop screen is lower
  /// than our window, whose buttons would lie below it.
  [[nodiscard]] POINT outer_size(Size inside) const {
    const int dpi = static_cast<int>(GetDpiForWindow(window_));
    RECT box{0, 0, MulDiv(inside.width, dpi, USER_DEFAULT_SCREEN_DPI),
             MulDiv(inside.height, dpi, USER_DEFAULT_SCREEN_DPI)};
    AdjustWindowRectExForDpi(&box, kStyle, FALSE, 0, dpi);
    const RECT room = work_area();
    return {std::min(box.right - box.left, room.right - room.left),
            std::min(box.bottom - box.top, room.bottom - room.top)};
  }

  void destroy() {
    view_.close();
    if (window_) DestroyWindow(window_);
  }

  const WindowSettings& settings_;
  WebView view_;
  MessageLoop loop_;
  std::function<void()> end_now_;
  /// Set once, before any other thread knows of the window.
  HWND window_ = nullptr;
  TaskQueue tasks_{[this] { PostMessageW(window_, kRunTasks, 0, 0); }};
};

}  // namespace

Result<std::unique_ptr<Window>> Window::open(const Configuration& configuration, Receiver receive) {
  // Without this, Windows would stretch a blurred window on a dense screen.
  if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  }
  TRY(check_status(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));

  // Left to itself, WebView2 would keep its files beside the executable.
  const std::optional<std::string> local_data = platform::known_folder(FOLDERID_LocalAppData);
  if (!local_data) return fail("unknown path");
  auto environment = TRY(webview2::create_environment(platform::join_path(*local_data, configuration.identifier)));

  auto window = std::make_unique<WindowsWindow>(configuration, std::move(environment), std::move(receive));
  TRY(window->create());
  return window;
}

}  // namespace morvane::frame
