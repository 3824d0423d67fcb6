#pragma once

#include "app/context.h"
#include "app/outcome.h"

namespace morvane {

/// The body of a job thread. It runs `work`, which takes the cancel flag and gives a `Result`, and ends with exactly
/// one event: "<name>-finished" with the value or "<name>-failed" with the sentence. `after_finish` follows the first.
template <class Work>
JobSlot::Body make_job(const Context& context, std::string_view name, Work work,
                       std::function<void()> after_finish = {}) {
  return [context, name, work = std::move(work), after_finish = std::move(after_finish)](const CancelFlag& cancel) {
    // A page that got a job's last event before the answer that it has started would stay busy for good.
    context.answered.wait();
    const Result<Json> outcome = catch_faults([&] { return to_json_outcome(work(cancel)); });
    context.app.emit(fmt::format("{}-{}", name, outcome ? "finished" : "failed"),
                     outcome ? *outcome : Json(outcome.error().message));
    if (outcome && after_finish) after_finish();
  };
}

}  // namespace morvane
