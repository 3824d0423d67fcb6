#include "app/statistics_upload.h"

#include "app/outcome.h"
#include "app/server_settings.h"

namespace morvane {
namespace {

Result<> send_unsynced_days(Guarded<Statistics>& statistics) {
  const std::string machine_id = TRY(read_device_identity());
  // A copy, so that nobody waits for the network to get at the statistics.
  const DayMap days = statistics.lock()->store().unsynced;
  if (days.empty()) return {};

  const ServerSettings settings = read_server_settings();
  Json::Object body = base_request_body(settings, machine_id);
  body.push_back({"days", to_json(days)});
  TRY(post_json(settings, "/api/license/statistics", std::move(body)));
  statistics.lock()->record_upload(days);
  return {};
}

}  // namespace

void upload_statistics(const Context& context) {
  const std::unique_lock only_upload(context.state.upload_guard, std::try_to_lock);
  if (only_upload) std::ignore = catch_faults([&] { return send_unsynced_days(context.state.statistics); });
}

}  // namespace morvane
