#include "core/wipe/fill_pass.h"

#include "base/scope_exit.h"
#include "core/wipe/leftovers.h"

// The main fill writes large chunks into files of 1 GiB until the volume refuses. The tail fill then takes what is
// left a cluster at a time.

namespace morvane {
namespace {

using platform::OutputFile;
using platform::VolumeSpace;

constexpr std::uint64_t kLargestFile = kGiB;
constexpr std::uint64_t kSmallestChunk = 4096;
constexpr unsigned kMostTailFiles = 4;
constexpr std::uint64_t kSmallestTailChunk = 512;
constexpr std::uint64_t kLargestTailChunk = kMiB;

template <class T>
bool is_disk_full(const Result<T>& step) {
  return !step && step.error().kind == ErrorKind::DiskFull;
}

class FillPass {
 public:
  FillPass(const FillSite& site, ByteView pattern) : site_(site), pattern_(pattern) {}

  Result<PassOutcome> run() {
    const ScopeExit remove_files([this] { delete_own_files(); });
    delete_fill_files(site_.folder, site_.location);
    site_.system.settle_volume(site_.folder);
    measure_target();
    report(CleanPhase::Writing);

    const Result<> filled = main_fill();
    TRY(site_.volume.check_present());
    if (!filled) return fail("Error while cleaning: {}", filled.error().message);
    if (!outcome_.cancelled) tail_fill();
    if (!outcome_.cancelled) {
      const VolumeSpace rest = space().value_or(VolumeSpace{});
      // The tail fill lets every error pass, and the space at the path of a lost disk is another disk's.
      TRY(site_.volume.check_present());
      target_ = outcome_.written + rest.available_bytes();
      // Not only what is available: reserved blocks and the space beyond a quota keep their old content too.
      outcome_.left = rest.free_bytes();
    }
    report(CleanPhase::Removing);
    return outcome_;
  }

 private:
  [[nodiscard]] std::optional<VolumeSpace> space() const { return site_.system.volume_space(site_.location.folder); }

  void report(CleanPhase phase) { site_.progress.emit_clean_progress(outcome_.written, phase, target_); }

  bool notice_cancel() {
    outcome_.cancelled = site_.cancel;
    return outcome_.cancelled;
  }

  void measure_target() {
    if (const std::optional<VolumeSpace> now = space()) {
      target_ = now->available_bytes();
      capacity_ = now->total_clusters * now->cluster_size;
    } else if (const Result<VolumeEntry> disk = find_disk(site_.system, site_.volume.mount())) {
      target_ = disk->available_bytes;
      capacity_ = disk->total_bytes;
    }
    target_ = std::max<std::uint64_t>(target_, 1);
  }

  Result<std::unique_ptr<OutputFile>> create_next_file() {
    // Windows finds the folder by its path, which another disk may have taken over.
    TRY(site_.volume.check_present());
    return site_.system.create_file(site_.folder, fill_file_name(site_.location, files_++), platform::CreateMode::Fill);
  }

  /// By name, which also works in a folder that cannot be listed.
  void delete_own_files() const {
    for (std::uint32_t index = 0; index < files_; ++index) {
      std::ignore = site_.folder.remove_file(fill_file_name(site_.location, index));
    }
  }

  /// Appends up to `length` bytes and counts them. An interrupted write is made again.
  Result<std::size_t> write(OutputFile& file, std::uint64_t length) {
    for (;;) {
      Result<std::size_t> count = file.write_some(pattern_.first(length));
      if (!count && count.error().kind == ErrorKind::Interrupted) continue;
      outcome_.written += TRY(count);
      if (*count > 0) report(CleanPhase::Writing);
      return count;
    }
  }

  Result<> main_fill() {
    for (;;) {
      Result<std::unique_ptr<OutputFile>> created = create_next_file();
      if (is_disk_full(created)) return {};
      const std::unique_ptr<OutputFile> file = TRY(std::move(created));
      const std::uint64_t size = TRY(write_main_file(*file));
      if (!outcome_.cancelled) report(CleanPhase::Syncing);
      const Result<> flushed = file->flush();
      if (outcome_.cancelled || is_disk_full(flushed)) return {};
      TRY(flushed);
      if (size < kLargestFile) return {};
    }
  }

  /// Gives the size that the file has reached.
  Result<std::uint64_t> write_main_file(OutputFile& file) {
    std::uint64_t size = 0;
    while (size < kLargestFile && !notice_cancel()) {
      // Where compression cannot be turned off the pattern takes no room, and the pass would never end.
      if (capacity_ != 0 && outcome_.written / 2 > capacity_) {
        return fail("The disk compresses what is written to it, so its free space cannot be overwritten.");
      }
      const std::uint64_t length = cut_to_available(std::min(chunk_, kLargestFile - size));
      if (length == 0) break;
      const Result<std::size_t> attempt = write(file, length);
      const std::size_t count = is_disk_full(attempt) ? 0 : TRY(attempt);
      size += count;
      if (count > 0) continue;
      if (chunk_ == kSmallestChunk) break;
      chunk_ = std::max(chunk_ / 2, kSmallestChunk);
    }
    return size;
  }

  /// Near the end a write asks for no more than there is, since some file systems refuse it whole.
  [[nodiscard]] std::uint64_t cut_to_available(std::uint64_t length) const {
    const std::optional<VolumeSpace> now = outcome_.written + 2 * kFillBufferSize >= target_ ? space() : std::nullopt;
    if (!now) return length;
    const std::uint64_t unit = std::max(now->cluster_size, kSmallestChunk);
    return std::min(length, now->available_bytes() / unit * unit);
  }

  /// Nothing fails here: a full volume answers with all kinds of errors, and what stays unwritten is reported as left.
  void tail_fill() {
    for (unsigned count = 0; count < kMostTailFiles && !notice_cancel(); ++count) {
      const VolumeSpace now = space().value_or(VolumeSpace{});
      if (now.available_bytes() == 0) return;
      if (count == 0) chunk_ = std::clamp(now.cluster_size, kSmallestTailChunk, kLargestTailChunk);
      const Result<std::unique_ptr<OutputFile>> file = create_next_file();
      if (!file || write_tail_file(**file, now.available_bytes()) == 0) return;
    }
  }

  std::uint64_t write_tail_file(OutputFile& file, std::uint64_t available) {
    std::uint64_t size = 0;
    while (size < available + chunk_) {
      const Result<std::size_t> count = write(file, chunk_);
      if (!count && std::exchange(chunk_, kSmallestTailChunk) > kSmallestTailChunk) continue;
      if (count.value_or(0) == 0) break;
      size += *count;
    }
    std::ignore = file.flush();
    return size;
  }

  const FillSite& site_;
  ByteView pattern_;
  PassOutcome outcome_;
  std::uint64_t target_ = 0;
  /// The size of the whole volume; 0 when it is not known.
  std::uint64_t capacity_ = 0;
  /// How much the next write asks for.
  std::uint64_t chunk_ = kFillBufferSize;
  std::uint32_t files_ = 0;
};

}  // namespace

Result<PassOutcome> run_fill_pass(const FillSite& site, ByteView pattern) {
  return FillPass(site, pattern).run();
}

}  // namespace morvane
