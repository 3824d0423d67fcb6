#pragma once

#include "frame/minisign.h"
#include "platform/http.h"

// Finds and fetches updates; docs/updates.md has the protocol. Everything here waits for the network.

namespace morvane::frame {

/// A newer version that the endpoint offers.
struct Update {
  std::string version;
  std::string current_version;
  std::string url;
  std::string signature;
  MinisignKey public_key;
};

class Updater {
 public:
  /// Fills in {{target}}, {{arch}}, {{bundle_type}} and {{current_version}} in `endpoint`. Fails unless that gives
  /// an address with HTTPS, or with plain HTTP on this machine, and the key can be read.
  static Result<Updater> build(std::string endpoint, std::string_view public_key, std::string_view current_version);

  /// Nothing unless the endpoint offers a greater version than the current one.
  Result<std::optional<Update>> check() const;

 private:
  Updater(platform::Url endpoint, MinisignKey public_key, std::string_view current_version)
      : endpoint_(std::move(endpoint)), public_key_(std::move(public_key)), current_version_(current_version) {}

  platform::Url endpoint_;
  MinisignKey public_key_;
  std::string current_version_;
};

/// The bytes of a package whose signature has been checked. It exists in memory only, where nobody can change it.
class VerifiedPackage {
 public:
  /// `on_complete` is called between the download and the check.
  static Result<VerifiedPackage> download(const Update& update, const platform::ChunkHook& on_chunk,
                                          const std::function<void()>& on_complete);

  [[nodiscard]] ByteView bytes() const { return as_bytes(content_); }

 private:
  explicit VerifiedPackage(std::string content) : content_(std::move(content)) {}

  std::string content_;
};

}  // namespace morvane::frame
