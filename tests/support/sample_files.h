#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bare frames of the formats that are carved, for the cases that no encoder would write. Their content is '.'.

namespace morvane::test {

[[nodiscard]] std::string big_endian(std::uint64_t value, std::size_t width);
[[nodiscard]] std::string little_endian(std::uint64_t value, std::size_t width);

[[nodiscard]] std::string jpeg_segment(std::uint8_t marker, std::string_view payload);
[[nodiscard]] std::string exif_segment(std::string_view thumbnail);
/// Exactly `size` bytes, with `segments` before the image data.
[[nodiscard]] std::string jpeg_file(std::size_t size, std::string_view segments = "");

inline constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";
[[nodiscard]] std::string png_chunk(std::string_view type, std::size_t length);
[[nodiscard]] std::string png_file(std::size_t size);

/// `size` counts the header.
[[nodiscard]] std::string box(std::string_view type, std::size_t size);
/// 16 bytes.
[[nodiscard]] std::string file_type_box(std::string_view brand);

/// 26 bytes besides the two texts.
[[nodiscard]] std::string zip_file(std::string_view entries, std::string_view comment = "");
[[nodiscard]] std::string riff_file(std::string_view form, std::size_t size);
[[nodiscard]] std::string sqlite_header(std::uint16_t page_size, std::uint32_t pages);

struct HostileCluster {
  std::string name;
  std::string content;
};

/// Clusters that start a file. In free space that holds nothing but copies of one of them, none of these files ends.
[[nodiscard]] std::vector<HostileCluster> hostile_clusters(std::size_t size);
/// One more of them, whose chunks leap over the clusters of 63 other chains.
[[nodiscard]] HostileCluster interleaved_chains(std::size_t size);

}  // namespace morvane::test
