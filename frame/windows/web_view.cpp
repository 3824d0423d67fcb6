#include "frame/windows/web_view.h"

#include <shlwapi.h>

#include "frame/bridge.h"
#include "frame/windows/message_loop.h"

namespace morvane::frame {
namespace {

using namespace webview2;
using platform::to_wide;

constexpr std::string_view kTransport = R"js({
  post: (text) => window.chrome.webview.postMessage(text),
  onMessage: (callback) => window.chrome.webview.addEventListener("message", ({ data }) => callback(data)),
})js";

template <class Object>
std::string address_of(Object& object) {
  return take_text([&](LPWSTR* text) { return object.get_Uri(text); }).value_or("");
}

}  // namespace

WebView::WebView(const Configuration& configuration, ComPtr<Environment> environment, Window::Receiver receive)
    : site_(configuration, std::string(kHttpOrigin)),
      receive_(std::move(receive)),
      environment_(std::move(environment)) {}

Result<> WebView::attach(HWND parent) {
  controller_ = TRY(await_completion<ControllerHandler, ComPtr<Controller>>(
      [&](ControllerHandler* done) { return environment_->CreateCoreWebView2Controller(parent, done); }));
  TRY(check_status(controller_->get_CoreWebView2(view_.GetAddressOf())));
  TRY(leave_out_browser_features());
  TRY(serve_assets());
  TRY(keep_to_the_page());
  TRY(install_bridge());

  follow_parent(parent, WM_SIZE);
  TRY(check_status(controller_->put_IsVisible(TRUE)));
  follow_parent(parent, WM_SETFOCUS);
  return check_status(view_->Navigate(to_wide(site_.page_address()).c_str()));
}

void WebView::close() {
  view_.Reset();
  if (const ComPtr<Controller> controller = std::exchange(controller_, nullptr)) controller->Close();
}

void WebView::deliver(const std::wstring& message) const {
  if (view_) view_->PostWebMessageAsString(message.c_str());
}

void WebView::follow_parent(HWND parent, UINT message) const {
  if (!controller_) return;
  RECT inside;
  if (message == WM_SIZE && !IsIconic(parent) && GetClientRect(parent, &inside)) controller_->put_Bounds(inside);
  if (message == WM_MOVE) controller_->NotifyParentWindowPositionChanged();
  if (message == WM_SETFOCUS) controller_->MoveFocus(kProgrammaticFocus);
}

Result<> WebView::leave_out_browser_features() const {
  ComPtr<Settings> settings;
  TRY(check_status(view_->get_Settings(settings.GetAddressOf())));
  TRY(check_status(settings->put_IsStatusBarEnabled(FALSE)));
  TRY(check_status(settings->put_AreDevToolsEnabled(FALSE)));
  TRY(check_status(settings->put_AreDefaultContextMenusEnabled(FALSE)));
  return check_status(settings->put_IsZoomControlEnabled(FALSE));
}

Result<> WebView::serve_assets() const {
  // Every request is answered here, so none reaches the network.
  TRY(check_status(view_->AddWebResourceRequestedFilter(L"*", kEveryResourceContext)));
  const auto handler =
      ResourceHandler::make([this](View*, ResourceArguments* arguments) { std::ignore = answer_request(*arguments); });
  Token token = 0;
  return check_status(view_->add_WebResourceRequested(handler.Get(), &token));
}

Result<> WebView::answer_request(ResourceArguments& arguments) const {
  ComPtr<Request> request;
  TRY(check_status(arguments.get_Request(request.GetAddressOf())));
  const Response response = site_.respond(address_of(*request.Get()));

  std::string headers = "Content-Type: " + response.content_type;
  for (const auto& [name, value] : response.headers) headers += fmt::format("\r\n{}: {}", name, value);
  ComPtr<IStream> body;
  body.Attach(SHCreateMemStream(as_bytes(response.body).data(), static_cast<UINT>(response.body.size())));
  ComPtr<IUnknown> answer;
  TRY(check_status(environment_->CreateWebResourceResponse(
      body.Get(), response.status, to_wide(response.reason).c_str(), to_wide(headers).c_str(), answer.GetAddressOf())));
  return check_status(arguments.put_Response(answer.Get()));
}

Result<> WebView::keep_to_the_page() const {
  const auto on_navigation = NavigationHandler::make([this](View*, NavigationArguments* arguments) {
    if (!site_.is_page(address_of(*arguments))) arguments->put_Cancel(TRUE);
  });
  const auto on_new_window =
      NewWindowHandler::make([](View*, NewWindowArguments* arguments) { arguments->put_Handled(TRUE); });
  Token token = 0;
  TRY(check_status(view_->add_NavigationStarting(on_navigation.Get(), &token)));
  return check_status(view_->add_NewWindowRequested(on_new_window.Get(), &token));
}

Result<> WebView::install_bridge() const {
  const auto on_message = MessageHandler::make([this](View*, MessageArguments* arguments) {
    const auto source = take_text([&](LPWSTR* text) { return arguments->get_Source(text); });
    const auto message = take_text([&](LPWSTR* text) { return arguments->TryGetWebMessageAsString(text); });
    if (source && site_.is_page(*source) && message) receive_(*message);
  });
  Token token = 0;
  TRY(check_status(view_->add_WebMessageReceived(on_message.Get(), &token)));

  // A page that is loaded before the script is in place would find no bridge. The script's id is of no use to us.
  const std::wstring script = to_wide(bridge_script(kTransport));
  TRY(await_completion<ScriptHandler, bool>(
      [&](ScriptHandler* done) { return view_->AddScriptToExecuteOnDocumentCreated(script.c_str(), done); }));
  return {};
}

}  // namespace morvane::frame
