#include "core/recover/previews.h"

#include "core/recover/jpeg_markers.h"

namespace morvane {
namespace {

constexpr std::size_t kMostPreviews = 400;
constexpr std::uint64_t kMostPreviewBytes = 40 * kMiB;
constexpr std::uint64_t kLargestWholeImage = 400 * kKiB;
constexpr std::uint64_t kSearchedForThumbnail = 256 * kKiB;
constexpr std::uint64_t kFirstRead = 4 * kKiB;
constexpr std::size_t kSmallestThumbnail = 501;
constexpr std::uint64_t kSignatureSize = 12;

struct Preview {
  std::string_view extension;
  Bytes image;
};

std::optional<std::string_view> image_extension(ByteView signature) {
  if (has_bytes_at(signature, 0, jpeg::kSignature)) return "jpg";
  if (has_bytes_at(signature, 0, "\x89PNG")) return "png";
  if (has_bytes_at(signature, 0, "GIF8")) return "gif";
  if (has_bytes_at(signature, 0, "RIFF") && has_bytes_at(signature, 8, "WEBP")) return "webp";
  return std::nullopt;
}

/// What follows the header of the first Exif segment; empty when the photo does not begin with one. It reads little
/// more than it needs, since a cancelled search waits for its previews too.
std::string read_exif_block(const VolumeGeometry& volume, const DeletedFile& photo) {
  constexpr std::uint8_t kApp1 = 0xE1;
  constexpr std::string_view kExifHeader("Exif\0\0", 6);
  Bytes start;
  const auto bytes_at = [&](std::size_t offset, std::size_t size) {
    if (offset + size > start.size() && offset + size <= kSearchedForThumbnail) {
      const std::uint64_t wanted = std::max({offset + size, 2 * start.size(), kFirstRead});
      start = read_clusters(volume, photo.extents, std::min(wanted, kSearchedForThumbnail)).value_or(Bytes());
    }
    return offset + size <= start.size() ? ByteView(start).subspan(offset, size) : ByteView();
  };

  for (std::size_t offset = jpeg::kMarkerSize;;) {
    const ByteView header = bytes_at(offset, jpeg::kSegmentHeaderSize);
    if (header.empty() || header[0] != jpeg::kMarkerPrefix || header[1] == jpeg::kStartOfScan) return {};
    const ByteView segment = bytes_at(offset, jpeg::segment_size(header));
    if (segment.size() < jpeg::kSegmentHeaderSize) return {};
    const std::string_view payload = as_text(segment.subspan(jpeg::kSegmentHeaderSize));
    if (segment[1] == kApp1 && payload.starts_with(kExifHeader)) return std::string(payload.substr(kExifHeader.size()));
    offset += segment.size();
  }
}

std::optional<Preview> exif_thumbnail(std::string_view block) {
  block.remove_prefix(std::min(block.find(jpeg::kSignature), block.size()));
  const std::size_t end = block.rfind(jpeg::kEndOfImage);
  if (end == std::string_view::npos || end + jpeg::kMarkerSize < kSmallestThumbnail) return std::nullopt;
  return Preview{"jpg", Bytes(block.begin(), block.begin() + end + jpeg::kMarkerSize)};
}

std::optional<Preview> read_preview(const VolumeGeometry& volume, const DeletedFile& file) {
  const Result<Bytes> signature = read_clusters(volume, file.extents, std::min(file.size, kSignatureSize));
  const std::optional<std::string_view> extension = signature ? image_extension(*signature) : std::nullopt;
  if (!extension) return std::nullopt;
  if (file.size > kLargestWholeImage) {
    return extension == "jpg" ? exif_thumbnail(read_exif_block(volume, file)) : std::nullopt;
  }
  Result<Bytes> image = read_clusters(volume, file.extents, file.size);
  if (!image) return std::nullopt;
  return Preview{*extension, *std::move(image)};
}

}  // namespace

void write_previews(platform::System& system, const VolumeGeometry& volume, std::span<DeletedFile> files,
                    const std::string& folder_path) {
  if (!platform::create_folders(folder_path)) return;
  // The folder belongs to the user and we may be an administrator.
  const Result<platform::Folder> folder = platform::Folder::open(folder_path, platform::Links::Refuse);
  if (!folder) return;

  std::size_t count = 0;
  std::uint64_t bytes = 0;
  for (DeletedFile& file : files) {
    if (count >= kMostPreviews || bytes >= kMostPreviewBytes) break;
    const std::optional<Preview> preview = file.chance == Chance::Poor ? std::nullopt : read_preview(volume, file);
    if (!preview) continue;
    std::string name = fmt::format("p{}.{}", file.id, preview->extension);
    if (!system.write_file(*folder, name, as_text(preview->image))) continue;
    file.preview = std::move(name);
    ++count;
    bytes += preview->image.size();
  }
}

}  // namespace morvane
