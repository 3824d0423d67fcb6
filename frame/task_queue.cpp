#include "frame/task_queue.h"

namespace morvane::frame {

void TaskQueue::post(std::function<void()> task) {
  const auto tasks = tasks_.lock();
  tasks->push_back(std::move(task));
  if (tasks->size() == 1) wake_();
}

void TaskQueue::run_pending() {
  while (const std::function<void()> task = take_next()) task();
}

std::function<void()> TaskQueue::take_next() {
  const auto tasks = tasks_.lock();
  if (tasks->empty()) return {};
  std::function<void()> task = std::move(tasks->front());
  tasks->pop_front();
  return task;
}

}  // namespace morvane::frame
