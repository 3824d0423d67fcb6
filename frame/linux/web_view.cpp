/*
 * Serves the program's assets to a WebKitGTK view through a custom URI scheme and exchanges text
 * with its page. The constructor makes the context, registers the scheme, creates the view and
 * connects the handlers; load_page comes after that, and answer_request then takes the page from
 * site_. Text from the page reaches the receiver through the "bridge" message handler, and deliver
 * sends text back as a "bridge-message" event. Callbacks hold pointers to the WebView and its
 * site_, so the object must stay at one address.
 */
#include "frame/linux/web_view.h"

#include <fmt/core.h>

#include "frame/bridge.h"

namespace morvane::frame {
namespace {

constexpr std::string_view kTransport = R"js({
  post: (text) => window.webkit.messageHandlers.bridge.postMessage(text),
  onMessage: (callback) => window.addEventListener("bridge-message", ({ data }) => callback(data)),
})js";

/// The body of a function whose one argument is `data`.
constexpr const char* kDeliver = R"js(window.dispatchEvent(new MessageEvent("bridge-message", { data })))js";

/// Where WebKit listens for its driver, which sets this for the program that it starts.
constexpr const char* kDriverAddress = "WEBKIT_INSPECTOR_SERVER";

/// It is ephemeral: the page shows what the user wants gone, so nothing of it is kept on a disk.
WebKitWebContext* make_context(const Configuration& configuration) {
  // This runs among the constructor's initializers, so the g_getenv check in its body finds the
  // variable only where the configuration asks for automation.
  if (!configuration.automation) g_unsetenv(kDriverAddress);
  return webkit_web_context_new_ephemeral();
}

void answer_request(WebKitURISchemeRequest* request, void* site) {
  const Response response = static_cast<const Site*>(site)->respond(webkit_uri_scheme_request_get_uri(request));
  // g_bytes_new copies the body, so the stream can still be read after `response` is gone.
  const Owned<GBytes> body(g_bytes_new(response.body.data(), response.body.size()));
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  const Owned<WebKitURISchemeResponse> answer(webkit_uri_scheme_response_new(stream.get(), std::ssize(response.body)));
  webkit_uri_scheme_response_set_status(answer.get(), response.status, response.reason.c_str());
  webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // The call takes over `headers`, which is why nothing here frees them.
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}  // namespace

WebView::WebView(const Configuration& configuration, Window::Receiver receive)
    : site_(configuration, fmt::format("{}://localhost", kScheme)), context_(make_context(configuration)) {
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context_.get(), std::string(kScheme).c_str(), answer_request, &site_, nullptr);

  const gboolean automated = g_getenv(kDriverAddress) != nullptr;
  if (automated) offer_to_driver();
  // The page is plain, and setting up the GPU would be a good part of the start.
  const Owned<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // A new widget's reference is floating; sinking it makes it ours, so destroying the window does
  // not free the view.
  view_.reset(WEBKIT_WEB_VIEW(
      g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "settings", settings.get(),
                                     "is-controlled-by-automation", automated, nullptr))));
  install_bridge(std::move(receive));
  keep_to_the_page();
}

void WebView::load_page() const {
  webkit_web_view_load_uri(view_.get(), site_.page_address().c_str());
}

// The message travels as an argument, not within the script's source, so its quotes and line
// breaks need no escaping. With no callback given, a failure goes unnoticed, and an event that
// finds no listener is not kept for later.
void WebView::deliver(const std::string& message) const {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "data", g_variant_new_string(message.c_str()));
  webkit_web_view_call_async_javascript_function(view_.get(), kDeliver, -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
}

void WebView::install_bridge(Window::Receiver receive) const {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_.get());
  // Injected at document start, the script runs before the page's own scripts, which can thus rely
  // on the bridge.
  WebKitUserScript* script =
      webkit_user_script_new(bridge_script(kTransport).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  // WebKit does not say which document has posted. No other than the page is ever loaded, in any frame.
  connect(content, "script-message-received::bridge",
          [receive = std::move(receive)](WebKitUserContentManager*, WebKitJavascriptResult* message) {
            JSCValue* value = webkit_javascript_result_get_js_value(message);
            // Anything but a string is dropped without an answer.
            if (!jsc_value_is_string(value)) return;
            const Owned<GBytes> text(jsc_value_to_string_as_bytes(value));
            receive({static_cast<const char*>(g_bytes_get_data(text.get(), nullptr)), g_bytes_get_size(text.get())});
          });
  // Registering the name creates the handler that kTransport posts to; the signal is connected
  // before, so no message arrives unheard.
  webkit_user_content_manager_register_script_message_handler(content, "bridge");
}

void WebView::keep_to_the_page() const {
  connect(view_.get(), "decide-policy",
          [this](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) -> gboolean {
            // FALSE leaves the decision to WebKit's default.
            if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
            WebKitURIRequest* request = webkit_navigation_action_get_request(
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
            // A new window is refused even for the page's own address, while a navigation that
            // differs only in its fragment passes, as is_page ignores fragments.
            const bool allowed = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                                 site_.is_page(webkit_uri_request_get_uri(request));
            (allowed ? webkit_policy_decision_use : webkit_policy_decision_ignore)(decision);
            return TRUE;
          });
  // A browser's menu, with its Back and Reload, has no place in the application.
  connect(view_.get(), "context-menu",
          [](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*) -> gboolean { return TRUE; });
}

void WebView::offer_to_driver() const {
  webkit_web_context_set_automation_allowed(context_.get(), TRUE);
  connect(context_.get(), "automation-started", [this](WebKitWebContext*, WebKitAutomationSession* session) {
    // The driver gets the view that already exists, which the constructor marked as controlled by
    // automation.
    connect(session, "create-web-view", [this](WebKitAutomationSession*) { return view_.get(); });
  });
}

}  // namespace morvane::frame
