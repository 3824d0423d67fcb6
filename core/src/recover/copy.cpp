#include "core/recover/copy.h"

#include <ranges>

#include "core/recover/file_names.h"

namespace morvane {
namespace {

using platform::Folder;
using platform::OutputFile;

Result<std::unique_ptr<OutputFile>> create_destination(platform::System& system, const Folder& top,
                                                       const DeletedFile& file) {
  std::optional<Folder> below;
  const auto innermost = [&]() -> const Folder& { return below ? *below : top; };
  for (const auto piece : std::views::split(file.folder, '/')) {
    if (piece.empty()) continue;
    const std::string name = sanitize_file_name({piece.begin(), piece.end()});
    std::ignore = innermost().create_folder(name);
    below = TRY(innermost().open_folder(name));
  }
  return create_under_free_name(sanitize_file_name(file.name), NamedItem::File, [&](const std::string& name) {
    return system.create_file(innermost(), name, platform::CreateMode::New);
  });
}

class Copier {
 public:
  Copier(const VolumeGeometry& volume, const RecoverJob& job, const ProgressSink<RecoverProgress>& report)
      : volume_(volume), report_(report), progress_{.total_files = job.files.size()} {
    for (const DeletedFile& file : job.files) progress_.total_bytes += file.size;
    progress_.total_bytes = std::max<std::uint64_t>(progress_.total_bytes, 1);
  }

  Result<> copy(platform::System& system, const Folder& top, const DeletedFile& file, std::uint64_t position) {
    progress_.done_files = position;
    const std::unique_ptr<OutputFile> output = TRY(create_destination(system, top, file));
    std::uint64_t remaining = file.size;
    for (const Extent& extent : file.extents) remaining -= TRY(copy_extent(extent, remaining, *output));
    if (remaining > 0) return fail("the data ends before the file does");
    if (file.modified_unix > 0) std::ignore = output->set_modified_time(*file.modified_unix);
    return output->close();
  }

  void finish(std::uint64_t recovered) {
    progress_.done_files = recovered;
    progress_.percent = 100;
    report_(progress_);
  }

 private:
  /// Gives how many bytes it wrote: all of the extent, or `wanted` of them.
  Result<std::uint64_t> copy_extent(Extent extent, std::uint64_t wanted, OutputFile& output) {
    std::uint64_t written = 0;
    while (extent.count > 0 && written < wanted) {
      const std::uint64_t count =
          std::min({clusters_per_read(volume_), extent.count, divide_up(wanted - written, volume_.cluster_size)});
      if (!volume_.holds(extent.cluster, count)) return fail("the data lies outside the volume");
      const std::size_t length = std::min(count * volume_.cluster_size, wanted - written);
      TRY(output.write_all(TRY(read_at(volume_, volume_.offset_of(extent.cluster), length, buffer_))));
      written += length;
      extent = {extent.cluster + count, extent.count - count};

      progress_.done_bytes += length;
      progress_.percent = percent_of(progress_.done_bytes, progress_.total_bytes);
      if (throttle_.due()) report_(progress_);
    }
    return written;
  }

  const VolumeGeometry& volume_;
  const ProgressSink<RecoverProgress>& report_;
  RecoverProgress progress_;
  ProgressThrottle throttle_;
  SectorBuffer buffer_;
};

}  // namespace

DiskResult<RecoverResult> copy_deleted_files(platform::System& system, const std::string& device, const RecoverJob& job,
                                             const CancelFlag& cancel, const ProgressSink<RecoverProgress>& report) {
  const VolumeGeometry volume = TRY(open_volume(system, device));
  TRY(platform::create_folders(job.dest));
  const Folder top = TRY(Folder::open(job.dest, platform::Links::Refuse));

  RecoverResult result{.folder = job.dest};
  Copier copier(volume, job, report);
  for (const DeletedFile& file : job.files) {
    result.cancelled = cancel;
    if (result.cancelled) break;
    if (const Result<> copied = copier.copy(system, top, file, result.recovered + result.failed.size())) {
      ++result.recovered;
      result.recovered_bytes += file.size;
    } else {
      result.failed.push_back(fmt::format("{}: {}", file.name, copied.error().message));
    }
  }
  copier.finish(result.recovered);
  return result;
}

}  // namespace morvane
