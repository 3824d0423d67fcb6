#pragma once

#include "core/progress.h"
#include "core/volume/clusters.h"

namespace morvane {

/// Reads within one run of free clusters at a time. It keeps the batch that the search is looking at and serves the
/// carvers from it, so that only what lies beyond the batch costs another read. Offsets are those on the volume.
class RunReader {
 public:
  RunReader(const VolumeGeometry& volume, const CancelFlag& cancel) : volume_(volume), cancel_(cancel) {}

  void enter(Extent run) { end_ = volume_.offset_of(run.cluster + run.count); }
  /// The offset just after the run. Nothing from there on is ever read.
  [[nodiscard]] std::uint64_t end() const { return end_; }

  /// The rest of the batch that holds `cluster`, or else a new batch of at most `count` clusters from it. The bytes
  /// stay until the next batch is read.
  Result<ByteView> batch_from(Cluster cluster, std::uint64_t count);

  /// At least `least` bytes from `offset`, and whatever else is at hand; they stay until the next call. Empty when
  /// the run ends before them, when they cannot be read, and when they would have to be read after a cancel.
  [[nodiscard]] ByteView bytes_from(std::uint64_t offset, std::size_t least) {
    if (batch_.holds(offset, least)) return batch_.from(offset);
    return beyond_.holds(offset, least) || read_beyond(offset, least) ? beyond_.from(offset) : ByteView();
  }

  /// Whether a read was left undone because of a cancel, so that what a carver concluded from it is void.
  [[nodiscard]] bool interrupted() const { return interrupted_; }

 private:
  struct Window {
    SectorBuffer buffer;
    std::uint64_t start = 0;
    ByteView bytes;

    [[nodiscard]] bool holds(std::uint64_t offset, std::size_t length) const {
      return offset >= start && offset + length <= start + bytes.size();
    }
    [[nodiscard]] ByteView from(std::uint64_t offset) const { return bytes.subspan(offset - start); }
    Result<> read(const VolumeGeometry& volume, std::uint64_t offset, std::size_t length);
  };

  bool read_beyond(std::uint64_t offset, std::size_t least);

  const VolumeGeometry& volume_;
  const CancelFlag& cancel_;
  std::uint64_t end_ = 0;
  Window batch_;
  Window beyond_;
  bool interrupted_ = false;
};

}  // namespace morvane
