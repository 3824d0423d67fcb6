#pragma once

#include "app/context.h"
#include "app/helper/helper_mode.h"

namespace morvane {

/// In the data folder. Each search makes it afresh; one that ends removes it once its previews have been read, and
/// one that fails leaves it until the next search.
inline constexpr std::string_view kPreviewFolder = "previews";

/// A found file as the page gets it: without its place on the disk, and with a data URL as its `preview`.
struct ShownFile : DeletedFile {
  static constexpr auto fields() {
    return std::tuple{field("id", &ShownFile::id),
                      field("name", &ShownFile::name),
                      field("folder", &ShownFile::folder),
                      field("size", &ShownFile::size),
                      field("kind", &ShownFile::kind),
                      field("modified", &ShownFile::modified),
                      field("foundBy", &ShownFile::found_by),
                      field("chance", &ShownFile::chance),
                      field("preview", &ShownFile::preview)};
  }
};

struct FindFinished {
  std::string mount;
  FsType file_system = FsType::Fat12;
  std::vector<ShownFile> files;
  std::uint64_t free_bytes = 0;
  bool cancelled = false;
  bool truncated = false;

  static constexpr auto fields() {
    return std::tuple{field("mount", &FindFinished::mount),         field("fileSystem", &FindFinished::file_system),
                      field("files", &FindFinished::files),         field("freeBytes", &FindFinished::free_bytes),
                      field("cancelled", &FindFinished::cancelled), field("truncated", &FindFinished::truncated)};
  }
};

/// The image `name` in `folder` as a data URL. The name may come from a file that anybody could have written, so
/// anything but a plain file name with an extension gives nothing.
[[nodiscard]] std::optional<std::string> preview_data_url(const platform::Folder& folder, const std::string& name);

/// Searches the disk at `mount`, through the elevated helper when that takes administrator rights, and keeps the
/// result as the last search.
Result<FindFinished> run_find_job(const Context& context, const std::string& mount, const std::string& device,
                                  const CancelFlag& cancel);

extern const HelperMode kFindMode;

}  // namespace morvane
