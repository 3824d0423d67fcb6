#include "core/recover/carve/chain_walker.h"

#include <bit>

namespace morvane {
namespace {

/// One walk may take this part of the room. It thins a longer trail out; the next walks fill the gaps when they
/// come to them.
constexpr std::size_t kTrailsInRoom = 256;

/// Where each walk gets one step further than the one before, shortcuts at the very ends of their trails would fill
/// the room and save next to nothing. Only those of a high rank are kept there.
constexpr std::size_t kTrailEnd = 2;
constexpr int kRankAtTrailEnd = 4;

/// Half of all links have rank 0, a quarter rank 1 and so on, however regular their offsets are. Dropping the low
/// ranks therefore thins out every chain evenly.
int rank_of(std::uint64_t link) {
  constexpr std::uint64_t kScrambler = 0x9E3779B97F4A7C15;
  link *= kScrambler;
  return std::countl_zero((link ^ link >> 32) * kScrambler);
}

}  // namespace

void ChainWalker::begin_walk(std::uint64_t position) {
  while (!shortcuts_.empty() && shortcuts_.begin()->first < position) shortcuts_.erase(shortcuts_.begin());
  taken_.clear();
  trail_.clear();
  trail_rank_ = 0;
}

void ChainWalker::note(std::uint64_t link) {
  if (rank_of(link) < trail_rank_) return;
  trail_.push_back(link);
  if (trail_.size() <= most_shortcuts_ / kTrailsInRoom) return;
  ++trail_rank_;
  std::erase_if(trail_, [&](std::uint64_t noted) { return rank_of(noted) < trail_rank_; });
}

void ChainWalker::end_walk(std::uint64_t position) {
  for (const Target& target : taken_) *target = position;
  Target target = taken_.empty() ? nullptr : taken_.back();
  for (std::size_t i = 0; i < trail_.size() && trail_[i] < position; ++i) {
    if (i + kTrailEnd >= trail_.size() && rank_of(trail_[i]) < kRankAtTrailEnd) continue;
    if (!target) target = std::make_shared<std::uint64_t>(position);
    shortcuts_[trail_[i]] = target;
  }
  if (shortcuts_.size() <= most_shortcuts_) return;
  for (int rank = 1; shortcuts_.size() > most_shortcuts_ / 2; ++rank) {
    std::erase_if(shortcuts_, [&](const auto& shortcut) { return rank_of(shortcut.first) < rank; });
  }
}

}  // namespace morvane
