#pragma once

#include "rig/tools.h"

namespace morvane::test {

/// A user without administrator rights, with a home folder and a pkexec that really gives them.
class PlainUser {
 public:
  /// The account "nobody", which every Debian system has.
  static constexpr uid_t kId = 65534;

  PlainUser();

  [[nodiscard]] const std::string& home() const { return home_; }
  [[nodiscard]] std::string data_folder() const;

  /// A copy of `program` that the user can reach, wherever the build folder is.
  [[nodiscard]] std::string install(const std::string& program) const;
  /// `words` as the user would run them.
  [[nodiscard]] Words command(const Words& words) const;
  /// The command that starts the application without its window, for a `RemoteApp`.
  [[nodiscard]] Words headless() const;

  /// How the user answers the prompt from now on; at first with yes.
  void refuse_prompts(bool refuse) const;
  /// Calls `ask`, which leads to a prompt, and keeps that prompt open while `meanwhile` runs.
  void while_prompted(const std::function<void()>& ask, const std::function<void()>& meanwhile) const;

 private:
  TempFolder folder_;
  std::string home_;
  std::string programs_;
};

}  // namespace morvane::test
