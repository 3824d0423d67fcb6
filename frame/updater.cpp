#include "frame/updater.h"

#include "base/record.h"
#include "frame/installation.h"
#include "frame/semantic_version.h"
#include "platform/environment.h"

namespace morvane::frame {
namespace {

constexpr std::uint64_t kAnswerLimit = kMiB;
constexpr std::uint64_t kPackageLimit = 256 * kMiB;
constexpr std::chrono::seconds kCheckTimeLimit{30};
/// A download may take as long as the line needs, so only silence ends it.
constexpr std::chrono::seconds kStallLimit{20};
constexpr int kRedirectLimit = 10;
constexpr int kNoContent = 204;

struct Offer {
  std::string version;
  std::string url;
  std::string signature;

  static constexpr auto fields() {
    return std::tuple{field("version", &Offer::version), field("url", &Offer::url),
                      field("signature", &Offer::signature)};
  }
};

void fill_in(std::string& text, std::string_view variable, std::string_view value) {
  const std::string braced = fmt::format("{{{{{}}}}}", variable);
  if (const std::size_t at = text.find(braced); at != std::string::npos) text.replace(at, braced.size(), value);
}

Result<platform::Url> safe_url(const std::string& address) {
  platform::Url url = TRY(platform::Url::parse(address));
  if (url.scheme == "https" || (url.scheme == "http" && url.is_loopback())) return url;
  return fail("Updates from {} need HTTPS.", url.host);
}

/// The successful reply to `request`, after redirects that are each as safe as its own address.
Result<platform::HttpReply> fetch(platform::HttpRequest request) {
  request.stall_limit = kStallLimit;
  for (int redirects = 0; redirects <= kRedirectLimit; ++redirects) {
    // Through a proxy, plain HTTP would leave this machine after all.
    request.never_use_proxy = request.url.is_loopback();
    platform::HttpReply reply = TRY(platform::send_request(request));
    if (reply.succeeded()) return reply;
    if (!reply.redirect) return fail("The server answered with HTTP {}.", reply.status);
    request.url = TRY(safe_url(*reply.redirect));
  }
  return fail("The server redirected more than {} times.", kRedirectLimit);
}

Result<Offer> read_offer(std::string_view answer) {
  const std::optional<Json> json = Json::parse(answer);
  if (!json) return fail("The server's answer is not JSON.");
  return from_json<Offer>(*json);
}

Result<SemanticVersion> read_version(std::string_view text) {
  std::optional<SemanticVersion> version = SemanticVersion::parse(text);
  // As JSON the text cannot break the line that reports it.
  if (!version) return fail("{} is not a semantic version.", Json(text).dump());
  return *std::move(version);
}

}  // namespace

Result<Updater> Updater::build(std::string endpoint, std::string_view public_key, std::string_view current_version) {
  fill_in(endpoint, "target", platform::system_name());
  fill_in(endpoint, "arch", MORVANE_ARCHITECTURE);
  fill_in(endpoint, "bundle_type", kBundleType);
  fill_in(endpoint, "current_version", current_version);
  platform::Url url = TRY(safe_url(endpoint));
  MinisignKey key = TRY(MinisignKey::parse(public_key));
  return Updater(std::move(url), std::move(key), current_version);
}

Result<std::optional<Update>> Updater::check() const {
  const platform::HttpReply reply =
      TRY(fetch({.url = endpoint_, .time_limit = kCheckTimeLimit, .size_limit = kAnswerLimit}));
  if (reply.status == kNoContent) return std::nullopt;
  const Offer offer = TRY(read_offer(TRY(reply.body)));
  const SemanticVersion offered = TRY(read_version(offer.version));
  if (offered <= TRY(read_version(current_version_))) return std::nullopt;
  return Update{offer.version, current_version_, offer.url, offer.signature, public_key_};
}

Result<VerifiedPackage> VerifiedPackage::download(const Update& update, const platform::ChunkHook& on_chunk,
                                                  const std::function<void()>& on_complete) {
  const platform::Url url = TRY(safe_url(update.url));
  platform::HttpReply reply = TRY(fetch({.url = url, .size_limit = kPackageLimit, .on_chunk = on_chunk}));
  std::string content = TRY(std::move(reply.body));
  on_complete();
  TRY(update.public_key.verify(as_bytes(content), update.signature));
  return VerifiedPackage(std::move(content));
}

}  // namespace morvane::frame
