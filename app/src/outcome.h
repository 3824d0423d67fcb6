#pragma once

#include <exception>

#include "base/record.h"

// How the outcome of a command, a job or a helper mode is made ready to leave the program.

namespace morvane {

/// A success as JSON, null when it has no value; a failure as its sentence.
template <class T, class E>
Result<Json> to_json_outcome(const Result<T, E>& outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  if constexpr (std::is_void_v<T>) {
    return Json();
  } else {
    return to_json(*outcome);
  }
}

/// What `work` gives. We throw nothing ourselves, but the standard library does when memory or threads run out, and
/// whoever waits for the outcome must still get one.
template <class Work>
auto catch_faults(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const std::exception& fault) {
    return fail("The work ended unexpectedly: {}", fault.what());
  }
}

}  // namespace morvane
