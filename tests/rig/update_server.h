#pragma once

#include "rig/http_server.h"
#include "rig/tools.h"

namespace morvane::test {

/// A package with what the endpoint says about it.
struct Release {
  std::string package;
  /// The text of the signature file.
  std::string signature;
  std::string version = "0.2.0";
  std::string url;
  /// Sends the package; by default whole and with its length.
  HttpServer::Handler download;
};

/// `package` as the minisign tool signs it with the secret key at `key_path`.
[[nodiscard]] Release sign(const std::string& package, const std::string& key_path, const Words& options = {});

/// The secret keys that the programs "old_headless" and "old_morvane" of either build trust.
[[nodiscard]] std::string linux_update_key();
[[nodiscard]] std::string windows_update_key();

/// The maker's server as the updater sees it.
class UpdateServer : public HttpServer {
 public:
  /// The endpoint offers `release` from now on; without a `url` it is downloaded from "/package".
  void offer(Release release);

  /// The variable that points the application at this server, as a word for env(1).
  [[nodiscard]] std::string variable() const { return "MORVANE_API_BASE=" + address(); }
};

}  // namespace morvane::test
