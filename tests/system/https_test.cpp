/*
 * Sends HTTPS requests to a local openssl server with a certificate made on the spot. On Linux the
 * outcome itself shows whether the certificate and the host name are checked. Under Wine the
 * evidence is the set of flags that the program hands to Schannel, read from Wine's trace. The
 * server reads its files when they are requested, so a test can add them after it has started.
 */
#include <gmock/gmock.h>

#include <regex>

#include "app/settings.h"
#include "base/scope_exit.h"
#include "platform/http.h"
#include "rig/sandbox.h"
#include "rig/tools.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using Https = SandboxTest;

// Only a malformed address fails here. The outcome of the request is returned as it is, so that
// callers can test for a failure.
Result<platform::HttpReply> get(const std::string& address) {
  return platform::send_request({.url = must(platform::Url::parse(address)), .size_limit = kKiB});
}

/// An HTTPS server for "localhost" on port 443, which the sandbox has to itself. It serves the files in its folder:
/// with "-WWW" as the body of a reply, with "-HTTP" as the whole reply.
class HttpsServer {
 public:
  explicit HttpsServer(const char* mode) {
    // Self-signed and made out to "localhost" alone, so it fails both for want of trust and, once
    // trusted, for any other host name.
    tool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-noenc", "-subj",
          "/CN=localhost", "-keyout", folder_ / "key", "-out", certificate()});
    std::atomic<bool> listening = false;
    server_.emplace(Words{"env", "--chdir", folder_.path(), "openssl", "s_server", mode, "-accept", "127.0.0.1:443",
                          "-key", "key", "-cert", "certificate"},
                    [&](std::string_view line) { listening = listening || line.starts_with("ACCEPT"); });
    wait_until("the server listened", [&] { return listening.load(); });
  }

  [[nodiscard]] std::string certificate() const { return folder_ / "certificate"; }
  void serve(const std::string& path, std::string_view content) const { put_file(folder_ / path, content); }

 private:
  // Declared before the server, so that the process is gone before its folder is deleted.
  TempFolder folder_;
  std::optional<Child> server_;
};

TEST_F(Https, NeedsACertificateThatTheSystemTrustsForThatHost) {
  const HttpsServer server("-WWW");
  server.serve("page", "secure");
  EXPECT_THAT(failure_of(get("https://localhost/page")), testing::HasSubstr("self-signed certificate"));

  constexpr const char* kTrusted = "/etc/ssl/certs/ca-certificates.crt";
  // Covers the system's list of authorities with this one certificate, which makes it trusted. The
  // guard below is declared after the server, so the mount is undone before the certificate's
  // folder goes.
  tool({"mount", "--bind", server.certificate(), kTrusted});
  const ScopeExit distrust([&] { run({"umount", kTrusted}); });
  EXPECT_EQ(must(must(get("https://localhost/page")).body), "secure");
  // The certificate is trusted by now, so this failure comes from the host name alone.
  EXPECT_THAT(failure_of(get("https://127.0.0.1/page")), testing::HasSubstr("does not match"));
}

// Wine's Schannel checks no certificate, but it tells what it was asked to check, and the answer comes through it.
TEST_F(Https, AsksSchannelToCheckTheCertificateAndToPassOverAnUnreachableRevocationServerUnderWine) {
  const HttpsServer server("-HTTP");
  const std::string offer = R"({"version":"0.2.0","url":"https://localhost/setup.exe","signature":"none"})";
  // With "-HTTP" the file has to hold the status line and headers as well. The path ends in the
  // running version, 0.1.0, and the offer names the newer 0.2.0.
  server.serve(fmt::format("api/app/update/{}/windows/x86_64/nsis/0.1.0", kBuildSettings.product_number),
               fmt::format("HTTP/1.0 200 OK\r\nContent-Length: {}\r\n\r\n{}", offer.size(), offer));
  const Wine wine;
  const TempFolder folder;
  const std::string trace = folder / "trace";
  {
    // The shell gets the trace path as $0 and sends the error output there. With exec the app
    // takes the shell's place, so the exit code checked below is the app's own. WINEDEBUG turns
    // off the other messages.
    RemoteApp app(Words{"sh", "-c", R"(exec "$@" 2>"$0")", trace} +
                  wine.command({built_for_windows("tests/old_headless.exe")},
                               {"MORVANE_API_BASE=https://localhost", "WINEDEBUG=-all,trace+secur32"}));
    EXPECT_EQ(member(must(app.call("check_update")), "version"), "0.2.0");
    // Waits for the end of the app before the trace is read.
    EXPECT_EQ(app.process().finish(), 0);
  }

  std::smatch flags;
  // Kept in a variable because the match holds positions in this string, not copies.
  const std::string lines = get_file(trace);
  ASSERT_TRUE(std::regex_search(lines, flags, std::regex("dwFlags = ([0-9a-f]{8})"))) << lines;
  const auto asked = static_cast<std::uint32_t>(std::stoul(flags[1].str(), nullptr, 16));
  // Together the wanted bits make 0x1a20. A trace of "00001a20" passes both loops, while
  // "00001a28" fails the second because of 0x8. Further bits are allowed.
  const std::pair<const char*, std::uint32_t> wanted[] = {{"the system checks the certificate", 0x20},
                                                          {"the whole chain is checked for revocation", 0x200},
                                                          {"a certificate without revocation data passes", 0x800},
                                                          {"an unreachable revocation server is passed over", 0x1000}};
  for (const auto& [what, flag] : wanted) EXPECT_EQ(asked & flag, flag) << what;
  const std::pair<const char*, std::uint32_t> unwanted[] = {{"the caller checks the certificate", 0x8},
                                                            {"the name goes unchecked", 0x4}};
  for (const auto& [what, flag] : unwanted) EXPECT_EQ(asked & flag, 0u) << what;
}

}  // namespace
}  // namespace morvane::test
