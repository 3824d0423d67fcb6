#pragma once

#include <string>
#include <utility>

#include "base/result.h"

namespace morvane {

/// Why a volume could not be opened, read or written. As an `Error` it is the sentence for the user.
struct DiskError : Error {
  enum class Cause {
    Text,
    /// The one cause on which a job turns to its elevated helper.
    NeedsAdmin,
    Io,
  };

  /// Implicit, so that `TRY` turns the failure of a read or write into a sentence.
  DiskError(const Error& io) : Error{"Error while scanning: " + io.message, io.kind} {}

  static std::unexpected<DiskError> text(std::string sentence) {
    return std::unexpected(DiskError(Cause::Text, std::move(sentence)));
  }

  static std::unexpected<DiskError> needs_admin(std::string_view device) {
    return std::unexpected(
        DiskError(Cause::NeedsAdmin, fmt::format("Administrator rights are needed to read {}.", device)));
  }

  Cause cause = Cause::Io;

 private:
  DiskError(Cause why, std::string sentence) : Error{std::move(sentence)}, cause(why) {}
};

template <class T = void>
using DiskResult = Result<T, DiskError>;

template <class T>
[[nodiscard]] bool needs_admin(const DiskResult<T>& outcome) {
  return !outcome && outcome.error().cause == DiskError::Cause::NeedsAdmin;
}

inline constexpr const char* kUnsupportedVolume =
    "The deep scan currently supports FAT and exFAT disks (USB sticks and memory cards).";

}  // namespace morvane
