#include <gmock/gmock.h>
#include <sodium.h>

#include "app/configuration.h"
#include "base/base64.h"
#include "base/text.h"
#include "frame/site.h"
#include "support/results.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;
using testing::Pair;
using testing::StartsWith;

TEST(Assets, AreFoundByTheirExactKeyAndOnlyWhenWhole) {
  const frame::AssetTable table = page_assets();
  EXPECT_THAT(must(frame::find_asset(table, "/index.html")), testing::EndsWith("</html>\n"));
  for (const char* key : {"/Index.html", "index.html", "/index.html ", "/", "", "/favicon.ico", "/../index.html"}) {
    EXPECT_EQ(frame::find_asset(table, key), std::nullopt) << key;
  }

  const std::string_view stream = table.assets.front().brotli_stream;
  const frame::Asset damaged[] = {
      {"/short", stream.substr(0, stream.size() - 1)}, {"/empty", ""}, {"/plain", "<html>"}};
  for (const frame::Asset& asset : damaged)
    EXPECT_EQ(frame::find_asset({damaged}, asset.key), std::nullopt) << asset.key;
}

TEST(Assets, AreServedWithTheirTypesAndThePolicyWithTheScriptsHash) {
  const frame::Configuration configuration = generate_configuration(page_assets());
  const frame::Site site(configuration, "app://here");
  const std::pair<std::string, const char*> types[] = {{"index.html#top", "text/html"},
                                                       {"styles.css", "text/css"},
                                                       {"logo.png", "image/png"},
                                                       {"app.js", "text/javascript"}};
  for (const auto& [name, type] : types) EXPECT_EQ(site.respond("app://here/" + name).content_type, type);
  EXPECT_THAT(site.respond("app://here/logo.png").body, StartsWith("\x89PNG"));

  const std::string script = site.respond("app://here/app.js").body;
  Bytes digest(crypto_hash_sha256_BYTES);
  crypto_hash_sha256(digest.data(), as_bytes(script).data(), script.size());
  EXPECT_THAT(site.respond(site.page_address()).headers,
              ElementsAre(Pair("Content-Security-Policy",
                               "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
                               "connect-src morvane: http://morvane.localhost; script-src 'self' 'sha256-" +
                                   encode_base64(digest) + "'")));
}

TEST(Assets, TheStylesheetNamesTheFontStackThatTheWindowIsGiven) {
  const std::string styles = must(frame::find_asset(page_assets(), "/styles.css"));
  const std::size_t root = styles.find(":root {");
  ASSERT_NE(root, std::string::npos);
  const std::size_t font = styles.find("font:", root) + std::string_view("font:").size();
  std::string stack = styles.substr(font, styles.find(';', font) - font);
  std::erase(stack, '"');

  std::vector<std::string> families;
  for (const std::string_view family : split(stack, ',')) families.emplace_back(trim(family));
  // The size comes before the first family.
  families.front() = families.front().substr(families.front().find(' ') + 1);
  EXPECT_EQ(families, generate_configuration(page_assets()).window.font_families);
}

}  // namespace
}  // namespace morvane::test
