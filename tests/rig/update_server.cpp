/*
 * Stands in for the update endpoint and the download behind it, with packages signed by the real
 * minisign tool. `offer` builds the JSON answer once and installs a handler that owns both it and
 * the release. Paths under the update prefix get that answer, and other requests get the package
 * or go to the release's own `download`.
 */
#include "rig/update_server.h"

#include "base/base64.h"
#include "rig/sandbox.h"

namespace morvane::test {

Release sign(const std::string& package, const std::string& key_path, const Words& options) {
  const TempFolder folder;
  put_file(folder / "package", package);
  // minisign puts the signature beside its input, as "package.minisig".
  tool(Words{"minisign", "-S", "-s", key_path, "-t", "a release", "-m", folder / "package"} + options);
  return {.package = package, .signature = get_file(folder / "package.minisig")};
}

std::string linux_update_key() {
  return built("tests/stand_ins/update.key");
}

std::string windows_update_key() {
  return built_for_windows("tests/stand_ins/update.key");
}

void UpdateServer::offer(Release release) {
  const Json answer = Json::Object{{"version", release.version},
                                   {"notes", "Not read."},
                                   {"url", release.url.empty() ? address() + "/package" : release.url},
                                   {"signature", encode_base64(as_bytes(release.signature))}};
  // `answer` comes before the move, because it still reads from `release`.
  handle([answer, release = std::move(release)](const ReceivedRequest& request, const Connection& client) {
    if (request.line.starts_with("GET /api/app/update/")) {
      client.reply(200, answer.dump());
    } else if (release.download) {
      release.download(request, client);
    } else {
      client.reply(200, release.package);
    }
  });
}

}  // namespace morvane::test
