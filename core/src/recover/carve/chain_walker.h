#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace morvane {

/// Walks the chains of one format: segments, chunks or boxes, each of which says where the next one begins. Many
/// file starts can lead into one long chain that goes nowhere, so each walk leaves shortcuts to where it stopped.
/// They only ever save steps: forgetting any of them changes no answer.
class ChainWalker {
 public:
  explicit ChainWalker(std::size_t most_shortcuts) : most_shortcuts_(most_shortcuts) {}

  /// Follows the chain from `position`, which never goes back from one call to the next, for as long as it stays
  /// below `limit`. `next` gives the offset of the link after a link, or nothing to stop there. It is always asked
  /// about the link that stops the walk, but may be spared any other.
  template <class Next>
  void walk(std::uint64_t position, std::uint64_t limit, Next next) {
    begin_walk(position);
    auto shortcut = shortcuts_.begin();
    while (position < limit) {
      if (shortcut != shortcuts_.end() && shortcut->first < position) shortcut = shortcuts_.lower_bound(position);
      const bool is_known = shortcut != shortcuts_.end() && shortcut->first == position;
      const std::optional<std::uint64_t> following = is_known ? *taken_.emplace_back(shortcut->second) : next(position);
      if (!following) break;
      if (*following / kSpacing != position / kSpacing) note(*following);
      position = *following;
    }
    end_walk(position);
  }

 private:
  /// Walks that have met enter the next stretch of this size at the same link, so only such links get a shortcut.
  static constexpr std::uint64_t kSpacing = 512;

  /// How far a chain has been walked. Its shortcuts share this, so a walk that gets further lengthens them all.
  using Target = std::shared_ptr<std::uint64_t>;

  void begin_walk(std::uint64_t position);
  void note(std::uint64_t link);
  void end_walk(std::uint64_t position);

  std::size_t most_shortcuts_;
  /// By the link at which they begin.
  std::map<std::uint64_t, Target> shortcuts_;
  /// Those of the shortcuts that this walk has taken.
  std::vector<Target> taken_;
  /// The links of this walk that get a shortcut: those of at least `trail_rank_`.
  std::vector<std::uint64_t> trail_;
  int trail_rank_ = 0;
};

}  // namespace morvane
