#include <gmock/gmock.h>

#include "base/scope_exit.h"
#include "platform/http.h"
#include "rig/sandbox.h"
#include "rig/tools.h"

namespace morvane::test {
namespace {

using Https = SandboxTest;

Result<platform::HttpReply> get(const std::string& address) {
  return platform::send_request({.url = must(platform::Url::parse(address)), .size_limit = kKiB});
}

TEST_F(Https, NeedsACertificateThatTheSystemTrustsForThatHost) {
  const TempFolder folder;
  tool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-noenc", "-subj",
        "/CN=localhost", "-keyout", folder / "key", "-out", folder / "certificate"});
  put_file(folder / "page", "secure");
  std::atomic<bool> listening = false;
  // The sandbox has all ports to itself.
  const Child server({"env", "--chdir", folder.path(), "openssl", "s_server", "-WWW", "-accept", "127.0.0.1:443",
                      "-key", "key", "-cert", "certificate"},
                     [&](std::string_view line) { listening = listening || line.starts_with("ACCEPT"); });
  wait_until("the server listened", [&] { return listening.load(); });
  EXPECT_THAT(failure_of(get("https://localhost/page")), testing::HasSubstr("self-signed certificate"));

  constexpr const char* kTrusted = "/etc/ssl/certs/ca-certificates.crt";
  tool({"mount", "--bind", folder / "certificate", kTrusted});
  const ScopeExit distrust([&] { run({"umount", kTrusted}); });
  EXPECT_EQ(must(must(get("https://localhost/page")).body), "secure");
  EXPECT_THAT(failure_of(get("https://127.0.0.1/page")), testing::HasSubstr("does not match"));
}

}  // namespace
}  // namespace morvane::test
