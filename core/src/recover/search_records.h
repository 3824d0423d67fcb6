#pragma once

#include "base/record.h"
#include "core/volume/clusters.h"

namespace morvane {

/// A search stops when it has found this many files.
inline constexpr std::size_t kMostFoundFiles = 20'000;

enum class FoundBy { Name, Content };

constexpr auto enum_texts(FoundBy /*unused*/) {
  return std::array{"name", "content"};
}

enum class Chance { Good, Partial, Poor };

constexpr auto enum_texts(Chance /*unused*/) {
  return std::array{"good", "partial", "poor"};
}

struct DeletedFile {
  /// Its number within one search, from 1.
  std::uint32_t id = 0;
  std::string name;
  /// "/DCIM"; empty for a file found by its content.
  std::string folder;
  std::uint64_t size = 0;
  std::string kind;
  std::optional<std::string> modified;
  std::optional<std::int64_t> modified_unix;
  FoundBy found_by = FoundBy::Name;
  Chance chance = Chance::Good;
  std::vector<Extent> extents;
  /// The name of its image in the preview folder.
  std::optional<std::string> preview;

  static constexpr auto fields() {
    return std::tuple{field("id", &DeletedFile::id),
                      field("name", &DeletedFile::name),
                      field("folder", &DeletedFile::folder),
                      field("size", &DeletedFile::size),
                      field("kind", &DeletedFile::kind),
                      field("modified", &DeletedFile::modified),
                      field("modifiedUnix", &DeletedFile::modified_unix),
                      field("foundBy", &DeletedFile::found_by),
                      field("chance", &DeletedFile::chance),
                      field("extents", &DeletedFile::extents),
                      field("preview", &DeletedFile::preview)};
  }
};

struct FindResult {
  FsType file_system = FsType::Fat12;
  /// Those found by name in the order of the walk, then those found by content in the order of the disk.
  std::vector<DeletedFile> files;
  std::uint64_t scanned_bytes = 0;
  std::uint64_t free_bytes = 0;
  bool cancelled = false;
  /// The search stopped at its limit of files.
  bool truncated = false;
  double elapsed_secs = 0;

  static constexpr auto fields() {
    return std::tuple{field("fileSystem", &FindResult::file_system),     field("files", &FindResult::files),
                      field("scannedBytes", &FindResult::scanned_bytes), field("freeBytes", &FindResult::free_bytes),
                      field("cancelled", &FindResult::cancelled),        field("truncated", &FindResult::truncated),
                      field("elapsedSecs", &FindResult::elapsed_secs)};
  }
};

enum class FindPhase { Names, Content };

constexpr auto enum_texts(FindPhase /*unused*/) {
  return std::array{"names", "content"};
}

struct FindProgress {
  FindPhase phase = FindPhase::Names;
  std::uint64_t scanned_bytes = 0;
  /// The free bytes, but at least 1.
  std::uint64_t total_bytes = 0;
  double percent = 0;
  std::uint64_t found = 0;

  static constexpr auto fields() {
    return std::tuple{field("phase", &FindProgress::phase), field("scannedBytes", &FindProgress::scanned_bytes),
                      field("totalBytes", &FindProgress::total_bytes), field("percent", &FindProgress::percent),
                      field("found", &FindProgress::found)};
  }
};

}  // namespace morvane
