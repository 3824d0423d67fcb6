#pragma once

#include "core/progress.h"
#include "core/recover/search_records.h"
#include "core/volume/free_map.h"

namespace morvane {

/// Goes through the free clusters and adds to `result.files` the whole files that begin in them, except within the
/// files that are there already. It keeps `scanned_bytes` up to date, sets `cancelled` or `truncated` when it stops
/// early, and calls `advanced` after every step.
Result<> find_deleted_by_content(const VolumeGeometry& volume, const FreeMap& map, const CancelFlag& cancel,
                                 FindResult& result, const std::function<void()>& advanced);

}  // namespace morvane
