#include "core/stats/statistics.h"

#include <sodium.h>

namespace morvane {
namespace {

constexpr const char* kFileName = "statistics.json";
constexpr const char* kTemporaryName = "statistics.tmp";

Result<std::string> random_uuid() {
  if (sodium_init() < 0) return fail("The system's random source is not available.");
  std::array<std::uint8_t, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = (bytes[6] & 0x0F) | 0x40;  // version 4
  bytes[8] = (bytes[8] & 0x3F) | 0x80;  // variant of RFC 4122
  std::string uuid;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    uuid += fmt::format("{}{:02x}", i == 4 || i == 6 || i == 8 || i == 10 ? "-" : "", bytes[i]);
  }
  return uuid;
}

}  // namespace

Result<Statistics> Statistics::load(platform::System& system, const std::string& folder) {
  const Result<std::string> text = platform::read_file(platform::join_path(folder, kFileName));
  std::optional<StatsStore> store = text ? read_record<StatsStore>(*text) : std::nullopt;
  if (!store) store = StatsStore{.install_id = TRY(random_uuid())};

  const bool may_replace_file = text || text.error().kind == ErrorKind::NotFound;
  Statistics statistics(system, may_replace_file ? std::optional(folder) : std::nullopt, *std::move(store));
  TRY(statistics.save_stats_store());
  return statistics;
}

void Statistics::record_cleaning(CleanMethod method, std::uint64_t bytes) {
  if (bytes == 0) return;
  add_cleaned_bytes(store_, method, bytes);
  std::ignore = save_stats_store();
}

void Statistics::record_upload(const DayMap& sent) {
  mark_days_synced(store_, sent);
  std::ignore = save_stats_store();
}

Result<> Statistics::save_stats_store() const {
  if (!folder_) return {};
  // The new content is on the disk before it takes the name, so the file is whole even after a power cut.
  const platform::Folder folder = TRY(platform::Folder::open(*folder_, platform::Links::Follow));
  const auto file = TRY(system_->create_file(folder, kTemporaryName, platform::CreateMode::Replace));
  TRY(file->write_all(as_bytes(write_record(store_, JsonLayout::Indented))));
  TRY(file->flush());
  TRY(file->close());
  return folder.rename(kTemporaryName, kFileName);
}

}  // namespace morvane
