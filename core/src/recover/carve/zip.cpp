#include "core/recover/carve/carver.h"

namespace morvane {
namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCommentLength = 20;
constexpr std::uint64_t kSearchedForNames = 64 * kKiB;

struct Container {
  /// What the names of its first entries hold. OpenDocument's first entry is followed by its content, not compressed.
  std::string_view text;
  std::string_view kind;
  std::string_view extension;
};

/// The first that matches decides.
constexpr Container kContainers[] = {
    {"word/", "Text document (Word)", "docx"},
    {"xl/", "Spreadsheet (Excel)", "xlsx"},
    {"ppt/", "Presentation (PowerPoint)", "pptx"},
    {"mimetypeapplication/vnd.oasis", "Document (OpenDocument)", "odt"},
};

CarvedFile classify_zip_container(RunReader& reader, std::uint64_t start, std::uint64_t size) {
  // What follows a small archive on the disk is another file, whose names say nothing about this one.
  const std::size_t length = std::min(size, kSearchedForNames);
  const std::string_view beginning = as_text(reader.bytes_from(start, length)).substr(0, length);
  for (const auto& [text, kind, extension] : kContainers) {
    if (beginning.contains(text)) return {kind, extension, size};
  }
  return {"Archive (ZIP)", "zip", size};
}

}  // namespace

std::optional<CarvedFile> Carver::carve_zip(std::uint64_t start) {
  const std::optional<std::uint64_t> record =
      zip_end_.find_pattern(reader_, start, start, limit_of(start, limits_.zip));
  const ByteView bytes = record ? reader_.bytes_from(*record, kEndRecordSize) : ByteView();
  if (bytes.empty()) return std::nullopt;
  const std::uint64_t end = *record + kEndRecordSize + read_le16(bytes, kCommentLength);
  if (end > reader_.end()) return std::nullopt;
  return classify_zip_container(reader_, start, end - start);
}

}  // namespace morvane
