#pragma once

#include "core/recover/search_records.h"

namespace morvane {

/// Writes a picture into the folder for each of the first images among `files`, and sets their `preview`: a small
/// image as it is, and of a large JPEG its Exif thumbnail. The bytes decide what is an image, not the name. Whatever
/// goes wrong only costs previews.
void write_previews(platform::System& system, const VolumeGeometry& volume, std::span<DeletedFile> files,
                    const std::string& folder_path);

}  // namespace morvane
