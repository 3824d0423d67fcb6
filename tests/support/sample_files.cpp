/*
 * Assembles file frames as strings: signatures, length fields and end marks are real, and the
 * content between them is filler. The format functions build on `padded`, which brings a piece to
 * its length, and on the two byte-order functions for the numbers. Checksums are filler too, so
 * the results suit code that follows structure, not decoders.
 */
#include "support/sample_files.h"

namespace morvane::test {
namespace {

using namespace std::string_literals;

std::string padded(std::string text, std::size_t size, char filler = '.') {
  // `size` must not be below the length of the text: the unsigned difference would wrap around and
  // `append` would throw.
  return text.append(size - text.size(), filler);
}

/// A cluster whose first chunk is `stride` bytes long.
std::string png_start(std::size_t size, std::size_t stride) {
  // A PNG length counts only the data, not the 12 bytes of length, type and checksum: a stride of
  // 512 is written as 500.
  return padded(std::string(kPngSignature) + big_endian(stride - 12, 4) + "IDAT", size);
}

}  // namespace

std::string little_endian(std::uint64_t value, std::size_t width) {
  std::string bytes;
  for (; bytes.size() < width; value >>= 8) bytes += static_cast<char>(value);
  return bytes;
}

std::string big_endian(std::uint64_t value, std::size_t width) {
  const std::string bytes = little_endian(value, width);
  return {bytes.rbegin(), bytes.rend()};
}

std::string jpeg_segment(std::uint8_t marker, std::string_view payload) {
  // The length counts its own two bytes but not the marker: a payload of 4 bytes gives 6.
  return "\xFF" + big_endian(marker, 1) + big_endian(2 + payload.size(), 2).append(payload);
}

std::string exif_segment(std::string_view thumbnail) {
  // The `s` suffix keeps the zero bytes, at which a plain literal would be cut off.
  return jpeg_segment(0xE1, "Exif\0\0MM\0*"s.append(thumbnail));
}

std::string jpeg_file(std::size_t size, std::string_view segments) {
  // The filler follows the scan header, and two bytes are left for the end marker.
  return padded("\xFF\xD8"s.append(segments) + jpeg_segment(0xDA, "scan"), size - 2) + "\xFF\xD9";
}

std::string png_chunk(std::string_view type, std::size_t length) {
  return padded(big_endian(length, 4).append(type), 12 + length);
}

std::string png_file(std::size_t size) {
  // The signature takes 8 bytes and the two chunk frames 12 each, so `size` must be at least 32:
  // for 100, the data is 68 bytes.
  return std::string(kPngSignature) + png_chunk("IDAT", size - 32) + png_chunk("IEND", 0);
}

std::string box(std::string_view type, std::size_t size) {
  return padded(big_endian(size, 4).append(type), size);
}

std::string file_type_box(std::string_view brand) {
  return box("ftyp", 16).replace(8, 4, brand);
}

std::string zip_file(std::string_view entries, std::string_view comment) {
  // The end record has 22 bytes: 20 here and the comment's length in the last two.
  return "PK\x03\x04"s.append(entries) + padded("PK\x05\x06", 20) + little_endian(comment.size(), 2).append(comment);
}

std::string riff_file(std::string_view form, std::size_t size) {
  // RIFF does not count its first 8 bytes, so a file of 100 bytes says 92.
  return padded("RIFF" + little_endian(size - 8, 4).append(form), size);
}

std::string sqlite_header(std::uint16_t page_size, std::uint32_t pages) {
  // The page size lands at offset 16, right after the 16-byte signature with its zero, and the
  // page count at 28.
  return padded("SQLite format 3\0"s + big_endian(page_size, 2), 28) + big_endian(pages, 4);
}

std::vector<HostileCluster> hostile_clusters(std::size_t size) {
  // The lengths in the chains lead from one copy into the next. At 512 bytes, the JPEG length at
  // offset 4 says 508 and ends at the cluster's end; the PNG chunk runs from 8 to 520, just past
  // the next signature.
  return {{"ZIP starts", padded("PK\x03\x04", size, 'P')},
          {"PDF starts", padded("%PDF-", size, '%')},
          {"JPEG starts", padded("\xFF\xD8" + jpeg_segment(0xDA, ""), size, '\xD9')},
          {"JPEG fill bytes", padded("\xFF\xD8", size, '\xFF')},
          {"one chain of JPEG segments", padded("\xFF\xD8\xFF\xE0" + big_endian(size - 4, 2), size)},
          {"one chain of PNG chunks", png_start(size, size)},

          {"one chain of boxes", box("ftyp", size)}};
}

HostileCluster interleaved_chains(std::size_t size) {
  // With 512-byte clusters each chunk is 32768 bytes long, so the chain from cluster 0 goes on in
  // cluster 64, and those between start chains of their own.
  return {"64 chains of PNG chunks", png_start(size, 64 * size)};
}

}  // namespace morvane::test
