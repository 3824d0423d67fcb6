/*
 * Starts a WebKitWebDriver on a port of its own and exchanges JSON with it through libcurl. The
 * constructor returns once the driver answers; `start_session` then has it launch the program and
 * extends `address_` with the session's path. Later calls of `get` and `post` are relative to that
 * session, so `start_session` works once per object. Transport errors and the driver's own errors
 * come back as a failed `Result`.
 */
#include "rig/web_driver.h"

#include <curl/curl.h>

namespace morvane::test {
namespace {

/// The sandbox has a network of its own, so only the test's other drivers could be in the way.
int next_port() {
  static int port = 4444;
  return port++;
}

// libcurl may deliver an answer in several pieces, and takes any other return value than `size` as
// a failure.
std::size_t append_to(char* data, std::size_t /*one*/, std::size_t size, void* text) {
  static_cast<std::string*>(text)->append(data, size);
  return size;
}

/// A POST when there is a body.
Result<Json> request(const std::string& address, const std::optional<std::string>& body = {}) {
  // Longer than the 80000 ms that a session allows its scripts, so the driver can report a
  // script's timeout itself.
  constexpr long kTimeoutSeconds = 90;
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> http(curl_easy_init(), curl_easy_cleanup);
  std::string answer;
  curl_easy_setopt(http.get(), CURLOPT_URL, address.c_str());
  // An empty proxy also overrules the proxy variables of the environment.
  curl_easy_setopt(http.get(), CURLOPT_PROXY, "");
  curl_easy_setopt(http.get(), CURLOPT_TIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(http.get(), CURLOPT_WRITEFUNCTION, append_to);
  curl_easy_setopt(http.get(), CURLOPT_WRITEDATA, &answer);
  // libcurl does not copy the body, which has to stay alive until the transfer is over.
  if (body) curl_easy_setopt(http.get(), CURLOPT_POSTFIELDS, body->c_str());
  if (const CURLcode code = curl_easy_perform(http.get())) return fail("{}: {}", address, curl_easy_strerror(code));

  long status = 0;
  curl_easy_getinfo(http.get(), CURLINFO_RESPONSE_CODE, &status);
  Json value = member(must(Json::parse(answer)), "value");
  if (status != 200) return fail("{}: {}", member<std::string>(value, "error"), member<std::string>(value, "message"));
  return value;
}

}  // namespace

WebDriver::WebDriver()
    : port_(next_port()),
      process_({"WebKitWebDriver", "--host=127.0.0.1", fmt::format("--port={}", port_)}),
      address_(fmt::format("http://127.0.0.1:{}", port_)) {
  // Connections are refused until the driver listens, which counts as not ready yet.
  wait_until("the driver was ready", [&] { return get("/status").has_value(); });
}

Result<> WebDriver::start_session(const Words& program) {
  const Json options =
      Json::Object{{"binary", program.front()}, {"args", to_json(Words(program.begin() + 1, program.end()))}};
  const Json wanted =
      Json::Object{{"webkitgtk:browserOptions", options}, {"timeouts", Json::Object{{"script", 80000}}}};
  const Json session = TRY(post("/session", {{"capabilities", Json::Object{{"alwaysMatch", wanted}}}}));
  address_ += "/session/" + member<std::string>(session, "sessionId");
  return {};
}

Result<Json> WebDriver::get(std::string_view path) const {
  return request(address_ + std::string(path));
}

// Without a `body` this still posts an empty JSON object, so the request does not turn into a GET.
Result<Json> WebDriver::post(std::string_view path, Json::Object body) const {
  return request(address_ + std::string(path), Json(std::move(body)).dump());
}

}  // namespace morvane::test
