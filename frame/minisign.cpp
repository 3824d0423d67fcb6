#include "frame/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "base/base64.h"
#include "base/text.h"

// Both files begin with a comment line and the Base64 of a record: algorithm, key id, and the key or the signature.
// A signature file goes on with the trusted comment and the Base64 of a signature over the first one and that comment.

namespace morvane::frame {
namespace {

constexpr std::size_t kRecordLine = 1;
constexpr std::size_t kTrustedCommentLine = 2;
constexpr std::size_t kCommentSignatureLine = 3;
constexpr std::string_view kTrustedCommentLabel = "trusted comment: ";

constexpr std::size_t kAlgorithmOffset = 0;
constexpr std::size_t kKeyIdOffset = 2;
constexpr std::size_t kKeyIdSize = 8;
constexpr std::size_t kValueOffset = kKeyIdOffset + kKeyIdSize;

constexpr std::string_view kEd25519 = "Ed";
constexpr std::string_view kEd25519OfBlake2b = "ED";

/// A line of a file in Base64; empty when there is no such line.
std::string line_of(std::string_view encoded_file, std::size_t index) {
  const Bytes file = decode_base64(trim(encoded_file)).value_or(Bytes());
  const std::vector<std::string_view> lines = split(as_text(file), '\n');
  std::string_view line = index < lines.size() ? lines[index] : "";
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

/// The bytes that such a line holds, when they are `size` in number.
std::optional<Bytes> decode_line(std::string_view encoded_file, std::size_t index, std::size_t size) {
  std::optional<Bytes> bytes = decode_base64(line_of(encoded_file, index));
  if (bytes && bytes->size() != size) return std::nullopt;
  return bytes;
}

ByteView key_id_of(ByteView record) {
  return record.subspan(kKeyIdOffset, kKeyIdSize);
}

ByteView value_of(ByteView record) {
  return record.subspan(kValueOffset);
}

bool is_signed(ByteView message, ByteView signature, ByteView key) {
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.data()) == 0;
}

bool is_content_signed(ByteView content, ByteView record, ByteView key) {
  if (has_bytes_at(record, kAlgorithmOffset, kEd25519)) return is_signed(content, value_of(record), key);
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  return has_bytes_at(record, kAlgorithmOffset, kEd25519OfBlake2b) &&
         crypto_generichash(hash.data(), hash.size(), content.data(), content.size(), nullptr, 0) == 0 &&
         is_signed(hash, value_of(record), key);
}

}  // namespace

Result<MinisignKey> MinisignKey::parse(std::string_view encoded_file) {
  std::optional<Bytes> record = decode_line(encoded_file, kRecordLine, kValueOffset + crypto_sign_PUBLICKEYBYTES);
  if (!record || !has_bytes_at(*record, kAlgorithmOffset, kEd25519)) return fail("The public key cannot be read.");
  return MinisignKey(*std::move(record));
}

Result<> MinisignKey::verify(ByteView content, std::string_view encoded_signature) const {
  if (sodium_init() < 0) return fail("The signature cannot be checked.");
  const std::optional<Bytes> record = decode_line(encoded_signature, kRecordLine, kValueOffset + crypto_sign_BYTES);
  const std::string comment_line = line_of(encoded_signature, kTrustedCommentLine);
  const std::optional<Bytes> comment_signature =
      decode_line(encoded_signature, kCommentSignatureLine, crypto_sign_BYTES);
  if (!record || !comment_line.starts_with(kTrustedCommentLabel) || !comment_signature) {
    return fail("The signature cannot be read.");
  }

  const ByteView key = value_of(record_);
  if (!std::ranges::equal(key_id_of(*record), key_id_of(record_))) {
    return fail("The package was signed with another key.");
  }
  if (!is_content_signed(content, *record, key)) return fail("The package does not match its signature.");
  const std::string with_comment =
      std::string(as_text(value_of(*record))) + comment_line.substr(kTrustedCommentLabel.size());
  if (!is_signed(as_bytes(with_comment), *comment_signature, key)) {
    return fail("The signature's trusted comment has been changed.");
  }
  return {};
}

}  // namespace morvane::frame
