#include "app/commands/query_commands.h"

#include "app/settings.h"
#include "platform/environment.h"

namespace morvane {

Result<std::vector<VolumeEntry>> list_disks(const Context& context) {
  return enumerate_disks(context.system);
}

Result<AppInfo> app_info(const Context& context) {
  return AppInfo{.version = std::string(kBuildSettings.version),
                 .platform = std::string(platform::system_name()),
                 .cleaning = cleaning_running(context.state)};
}

Result<StatsSummary> get_stats(const Context& context) {
  return summarize(context.state.statistics.lock()->store());
}

Result<> cancel_scan(const Context& context) {
  context.state.scan_slot.cancel();
  return {};
}

Result<> cancel_cleaning(const Context& context) {
  context.state.cleaning_slot.cancel();
  return {};
}

Result<> open_folder(const Context& /*context*/, const std::string& path) {
  // A folder that is gone is no failure, but the file manager could take its text for a program or an address.
  if (!platform::path_exists(path)) return {};
  return platform::show_folder(path);
}

Result<> open_privacy_settings(const Context& /*context*/) {
  return fail("Not available on this platform.");
}

Result<std::optional<std::string>> choose_folder(const Context& context) {
  return context.app.pick_folder("Save recovered files in", platform::desktop_folder());
}

}  // namespace morvane
