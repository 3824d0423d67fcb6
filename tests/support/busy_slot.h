#pragma once

#include "app/jobs/job_slot.h"
#include "support/files.h"
#include "support/results.h"

namespace morvane::test {

/// Keeps a job running in a slot for as long as it lives.
class BusySlot {
 public:
  explicit BusySlot(JobSlot& slot) : slot_(slot) {
    must(slot.start("The slot is busy already.", []() -> Result<JobSlot::Body> {
      return [](const CancelFlag& cancel) { wait_until("the job was cancelled", [&] { return cancel.load(); }); };
    }));
  }
  BusySlot(const BusySlot&) = delete;
  BusySlot& operator=(const BusySlot&) = delete;
  ~BusySlot() {
    slot_.cancel();
    slot_.wait();
  }

 private:
  JobSlot& slot_;
};

}  // namespace morvane::test
