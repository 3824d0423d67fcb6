#pragma once

#include "app/context.h"
#include "core/volume/disk_list.h"

// The commands that start no job and change no disk.

namespace morvane {

struct AppInfo {
  std::string version;
  std::string platform;
  bool dev_build = false;
  bool cleaning = false;

  static constexpr auto fields() {
    return std::tuple{field("version", &AppInfo::version), field("platform", &AppInfo::platform),
                      field("devBuild", &AppInfo::dev_build), field("cleaning", &AppInfo::cleaning)};
  }
};

Result<std::vector<VolumeEntry>> list_disks(const Context& context);
Result<AppInfo> app_info(const Context& context);
Result<StatsSummary> get_stats(const Context& context);

/// Neither waits for the job, nor asks whether there is one.
Result<> cancel_scan(const Context& context);
Result<> cancel_cleaning(const Context& context);

/// Shows `path` in the file manager: nothing happens when it is gone, and what is not a folder is refused.
Result<> open_folder(const Context& context, const std::string& path);
/// Always refuses: on the systems that the program runs on there are no privacy settings for it to open.
Result<> open_privacy_settings(const Context& context);
/// The folder that the user picks for recovered files; nothing when the picker is closed without one.
Result<std::optional<std::string>> choose_folder(const Context& context);

}  // namespace morvane
