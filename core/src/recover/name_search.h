#pragma once

#include "core/progress.h"
#include "core/recover/search_records.h"
#include "core/volume/fat_table.h"
#include "core/volume/free_map.h"

namespace morvane {

/// The deleted files whose entries are still in the directories, live or deleted, and whose data may still be on the
/// disk: in the order of the walk, and not yet numbered. What cannot be read is left out, except that an unreadable
/// root is a failure. A cancel gives the files so far.
Result<std::vector<DeletedFile>> find_deleted_by_name(const VolumeGeometry& volume, const FatTable& fat,
                                                      const FreeMap& map, const CancelFlag& cancel);

}  // namespace morvane
