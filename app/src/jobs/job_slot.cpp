#include "app/jobs/job_slot.h"

namespace morvane {

JobSlot::~JobSlot() {
  close();
}

bool JobSlot::busy() {
  const std::scoped_lock lock(mutex_);
  return running_;
}

Result<> JobSlot::start(std::string_view busy_sentence, const std::function<Result<Body>()>& prepare) {
  const std::scoped_lock lock(mutex_);
  if (running_) return fail("{}", busy_sentence);
  if (closings_ > 0) return fail("Morvane is closing.");
  // Before the preparation, which can take a while: a cancel that comes during it is meant for this job.
  cancel_ = false;
  Body body = TRY(prepare());
  thread_ = std::jthread([this, job = std::move(body)] {
    job(cancel_);
    const std::scoped_lock ending(mutex_);
    running_ = false;
    ended_.notify_all();
  });
  running_ = true;
  return {};
}

void JobSlot::close() {
  const std::scoped_lock lock(mutex_);
  ++closings_;
  cancel();
}

void JobSlot::reopen() {
  const std::scoped_lock lock(mutex_);
  --closings_;
}

void JobSlot::wait() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return !running_; });
}

}  // namespace morvane
