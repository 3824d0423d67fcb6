#pragma once

#include <string_view>

#include "base/bytes.h"
#include "base/result.h"

namespace morvane::frame {

/// A public key of the Minisign signing tool.
class MinisignKey {
 public:
  /// Takes the Base64 of the whole public key file.
  static Result<MinisignKey> parse(std::string_view encoded_file);

  /// Succeeds only when this key has signed both `content`, prehashed or in the legacy way, and the trusted comment.
  /// `encoded_signature` is the Base64 of the whole signature file.
  Result<> verify(ByteView content, std::string_view encoded_signature) const;

 private:
  explicit MinisignKey(Bytes record) : record_(std::move(record)) {}

  Bytes record_;
};

}  // namespace morvane::frame
