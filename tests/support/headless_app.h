#pragma once

#include "app/app_state.h"
#include "frame/app_handle.h"
#include "support/results.h"

namespace morvane::test {

/// The application without its frame. It takes {"id","command","arguments"} and sends {"id","value"}, {"id","error"}
/// and {"event","payload"}, each as one line of JSON. Its folder picker is always closed without a folder.
class HeadlessApp : public frame::AppHandle {
 public:
  /// `send` is called from any thread.
  HeadlessApp(platform::System& system, const std::string& data_folder, std::function<void(const std::string&)> send);
  /// The orderly exit.
  ~HeadlessApp() override;

  void post(std::string_view message);
  [[nodiscard]] AppState& state() { return *state_; }

  void emit(std::string_view event, const Json& payload) override;
  Result<> spawn(std::function<void()> task) override;
  std::optional<std::string> pick_folder(const std::string& title,
                                         const std::optional<std::string>& start_folder) override;
  /// Only tells of it: the event "(exit)" carries the successor's program and arguments, or null.
  void exit(std::optional<platform::Command> successor) override;

 private:
  platform::System& system_;
  std::function<void(const std::string&)> send_;
  std::unique_ptr<AppState> state_;
  Guarded<std::vector<std::jthread>> tasks_;
};

}  // namespace morvane::test
