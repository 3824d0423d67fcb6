#include "core/scan/file_kinds.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace morvane {
namespace {

using namespace std::string_view_literals;

struct ExtensionKind {
  std::string_view label;
  /// Each one between dots.
  std::string_view extensions;
};

constexpr ExtensionKind kExtensionKinds[] = {
    {"Photo (JPEG)", ".jpg.jpeg."},
    {"Image (PNG)", ".png."},
    {"Image (GIF)", ".gif."},
    {"Photo (TIFF/RAW)", ".tif.tiff.dng.cr2.cr3.nef.arw.raf.orf."},
    {"Photo (HEIC)", ".heic.heif."},
    {"Image (WebP)", ".webp."},
    {"Video", ".mp4.mov.m4v.avi.mkv.3gp."},
    {"Audio", ".mp3.m4a.wav.aac.flac."},
    {"PDF document", ".pdf."},
    {"Text document", ".doc.docx.odt.rtf.pages."},
    {"Spreadsheet", ".xls.xlsx.ods.csv.numbers."},
    {"Presentation", ".ppt.pptx.odp.key."},
    {"Text / code", ".txt.htm.html.xml.css.md.js.py.rs.json."},
    {"Archive", ".zip.rar.tar.7z.gz."},
};

struct Signature {
  std::string_view label;
  std::string_view bytes;
  std::size_t offset = 0;
  /// Bytes that must follow, whatever they are.
  std::size_t followed_by = 0;
};

constexpr std::string_view kMp3Label = "Audio (MP3)";
constexpr std::string_view kRiffLabel = "Audio/Video (WAV/AVI/WebP)";

/// The first that matches decides.
constexpr Signature kSignatures[] = {
    {"Photo (JPEG)", "\xFF\xD8\xFF"},
    {"Image (PNG)", "\x89PNG\r\n\x1A\n"},
    {"Image (GIF)", "GIF87a"},
    {"Image (GIF)", "GIF89a"},
    {"Photo (HEIC)", "ftypheic", 4},
    {"Photo (HEIC)", "ftypheix", 4},
    {"Photo (HEIC)", "ftypmif1", 4},
    {"Photo (HEIC)", "ftypmsf1", 4},
    {"Video (MP4/MOV)", "ftyp", 4, 4},
    {"Photo (TIFF/RAW)", "II*\0"sv},
    {"Photo (TIFF/RAW)", "MM\0*"sv},
    {"PDF document", "%PDF-"},
    {"Office document / ZIP", "PK\x03\x04"},
    {"Office document (old format)", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"},
    {"Text document (RTF)", "{\\rtf"},
    {"Database (SQLite)", "SQLite format 3\0"sv},
    {"Archive (RAR/7z)", "Rar!\x1A\x07"},
    {"Archive (RAR/7z)", "7z\xBC\xAF\x27\x1C"},
    {kMp3Label, "ID3"},
    {kRiffLabel, "RIFF"},
};

bool is_all(ByteView bytes, std::uint8_t value) {
  // Comparing with itself, one byte on, lets the library's fastest loop do the work.
  return bytes.empty() || (bytes[0] == value && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
}

}  // namespace

std::string kind_label_by_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.ends_with('.')) return "File";
  const std::string extension = to_ascii_lower(name.substr(dot));
  for (const auto& [label, extensions] : kExtensionKinds) {
    if (extensions.contains(extension + '.')) return std::string(label);
  }
  return fmt::format("File ({})", extension);
}

std::optional<std::string_view> kind_label_by_header(ByteView content) {
  for (const auto& [label, bytes, offset, followed_by] : kSignatures) {
    if (content.size() >= offset + bytes.size() + followed_by && as_text(content)[offset] == bytes[0] &&
        has_bytes_at(content, offset, bytes)) {
      return label;
    }
  }
  return std::nullopt;
}

bool labels_agree(std::string_view extension_label, std::string_view header_label) {
  const std::string by_name = to_ascii_lower(extension_label);
  const std::string by_content = to_ascii_lower(header_label);
  // Each of these names stands for several formats.
  if (by_name.starts_with("file") || by_name == "archive" || by_name == "spreadsheet" || by_name == "presentation" ||
      by_name == "text document") {
    return true;
  }
  // These contents have a keyword in their label that the label of their own extension lacks.
  if (header_label == kMp3Label) return by_name == "audio";
  if (header_label == kRiffLabel) return by_name == "audio" || by_name == "video" || by_name == "image (webp)";

  constexpr std::string_view kKeywords[] = {"jpeg", "png", "gif", "heic", "pdf", "tiff", "mp3", "wav"};
  return std::ranges::all_of(kKeywords, [&](auto word) { return by_name.contains(word) == by_content.contains(word); });
}

bool cluster_is_empty(ByteView cluster) {
  return is_all(cluster, 0x00) || is_all(cluster, 0xFF);
}

bool looks_like_text(ByteView cluster) {
  constexpr std::size_t kWindow = 1024;
  constexpr std::size_t kShortestText = 16;
  constexpr std::size_t kBlock = 128;
  const ByteView window = cluster.first(std::min(cluster.size(), kWindow));
  const std::size_t length = std::min(as_text(window).find('\0'), window.size());
  if (length < kShortestText || !is_all(window.subspan(length), 0)) return false;

  std::size_t printable = 0;
  std::size_t high = 0;
  // Byte-wide counters and no branches, so that the compiler tests a block of fixed size many bytes at a time.
  const auto count = [&](auto block) {
    std::uint8_t printable_in_block = 0;
    std::uint8_t high_in_block = 0;
    for (const std::uint8_t byte : block) {
      printable_in_block +=
          static_cast<std::uint8_t>(((byte >= ' ') & (byte <= '~')) | (byte == '\t') | (byte == '\n') | (byte == '\r'));
      high_in_block += static_cast<std::uint8_t>(byte >> 7);
    }
    printable += printable_in_block;
    high += high_in_block;
  };
  ByteView text = window.first(length);
  for (; text.size() >= kBlock; text = text.subspan(kBlock)) count(text.first<kBlock>());
  count(text);
  return printable * 100 >= length * 85 && (printable + high) * 100 >= length * 98;
}

}  // namespace morvane
