#pragma once

#include "frame/windows/com.h"

// What we use of the binary interface of Microsoft Edge WebView2. All calls and callbacks belong to the window's
// thread.

namespace morvane::frame::webview2 {

struct Environment;
struct Controller;
struct View;

struct Settings : SparseInterface {
  HRESULT put_IsStatusBarEnabled(BOOL on) { return call<10>(on); }
  HRESULT put_AreDevToolsEnabled(BOOL on) { return call<12>(on); }
  HRESULT put_AreDefaultContextMenusEnabled(BOOL on) { return call<14>(on); }
  HRESULT put_IsZoomControlEnabled(BOOL on) { return call<18>(on); }
};

struct Request : SparseInterface {
  HRESULT get_Uri(LPWSTR* address) { return call<3>(address); }
};

struct MessageArguments : SparseInterface {
  HRESULT get_Source(LPWSTR* address) { return call<3>(address); }
  HRESULT TryGetWebMessageAsString(LPWSTR* text) { return call<5>(text); }
};

struct ResourceArguments : SparseInterface {
  HRESULT get_Request(Request** request) { return call<3>(request); }
  HRESULT put_Response(IUnknown* response) { return call<5>(response); }
};

struct NavigationArguments : SparseInterface {
  HRESULT get_Uri(LPWSTR* address) { return call<3>(address); }
  HRESULT put_Cancel(BOOL cancel) { return call<8>(cancel); }
};

struct NewWindowArguments : SparseInterface {
  HRESULT put_Handled(BOOL handled) { return call<6>(handled); }
};

inline constexpr IID kEnvironmentId{0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
inline constexpr IID kControllerId{0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
inline constexpr IID kScriptId{0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
inline constexpr IID kMessageId{0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
inline constexpr IID kResourceId{0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
inline constexpr IID kNavigationId{0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
inline constexpr IID kNewWindowId{0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};

using EnvironmentHandler = Handler<kEnvironmentId, HRESULT, Environment*>;
using ControllerHandler = Handler<kControllerId, HRESULT, Controller*>;
using ScriptHandler = Handler<kScriptId, HRESULT, LPCWSTR>;
using MessageHandler = Handler<kMessageId, View*, MessageArguments*>;
using ResourceHandler = Handler<kResourceId, View*, ResourceArguments*>;
using NavigationHandler = Handler<kNavigationId, View*, NavigationArguments*>;
using NewWindowHandler = Handler<kNewWindowId, View*, NewWindowArguments*>;

/// Names a subscription, for taking it back.
using Token = std::int64_t;
inline constexpr int kEveryResourceContext = 0;
inline constexpr int kProgrammaticFocus = 0;

struct View : SparseInterface {
  HRESULT get_Settings(Settings** settings) { return call<3>(settings); }
  HRESULT Navigate(LPCWSTR address) { return call<5>(address); }
  HRESULT add_NavigationStarting(NavigationHandler* handler, Token* token) { return call<7>(handler, token); }
  HRESULT AddScriptToExecuteOnDocumentCreated(LPCWSTR script, ScriptHandler* done) { return call<27>(script, done); }
  HRESULT PostWebMessageAsString(LPCWSTR text) { return call<33>(text); }
  HRESULT add_WebMessageReceived(MessageHandler* handler, Token* token) { return call<34>(handler, token); }
  HRESULT add_NewWindowRequested(NewWindowHandler* handler, Token* token) { return call<44>(handler, token); }
  HRESULT add_WebResourceRequested(ResourceHandler* handler, Token* token) { return call<55>(handler, token); }
  HRESULT AddWebResourceRequestedFilter(LPCWSTR pattern, int context) { return call<57>(pattern, context); }
};

struct Controller : SparseInterface {
  HRESULT put_IsVisible(BOOL visible) { return call<4>(visible); }
  HRESULT put_Bounds(RECT bounds) { return call<6>(bounds); }
  HRESULT MoveFocus(int reason) { return call<12>(reason); }
  HRESULT NotifyParentWindowPositionChanged() { return call<23>(); }
  HRESULT Close() { return call<24>(); }
  HRESULT get_CoreWebView2(View** view) { return call<25>(view); }
};

struct Environment : SparseInterface {
  HRESULT CreateCoreWebView2Controller(HWND parent, ControllerHandler* done) { return call<3>(parent, done); }
  HRESULT CreateWebResourceResponse(IStream* body, int status, LPCWSTR reason, LPCWSTR headers, IUnknown** response) {
    return call<4>(body, status, reason, headers, response);
  }
};

/// Finds the runtime and has it make an environment, which keeps the view's own files in `data_folder`.
Result<ComPtr<Environment>> create_environment(const std::string& data_folder);

}  // namespace morvane::frame::webview2
