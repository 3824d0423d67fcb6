#pragma once

#include "base/record.h"
#include "platform/system.h"

namespace morvane {

/// A file system that the user can choose.
struct FormatOption {
  platform::NewFileSystem id = platform::NewFileSystem::ExFat;
  std::string label;
  std::string note;
  /// The longest volume label, in characters.
  std::uint64_t max_name = 0;
  /// The volume label is stored in capitals.
  bool uppercase = false;

  static constexpr auto fields() {
    return std::tuple{field("id", &FormatOption::id), field("label", &FormatOption::label),
                      field("note", &FormatOption::note), field("maxName", &FormatOption::max_name),
                      field("uppercase", &FormatOption::uppercase)};
  }
};

struct FormatChoices {
  /// Empty when the disk cannot be formatted, and `reason` then says why.
  std::vector<FormatOption> options;
  std::optional<std::string> reason;
  /// These three would describe the formatting of a whole drive; ours replaces one volume.
  bool whole_disk = false;
  std::optional<std::string> device_name;
  std::vector<std::string> other_volumes;
  /// A sentence for the page to add to every option's note.
  std::optional<std::string> notice;

  static constexpr auto fields() {
    return std::tuple{field("options", &FormatChoices::options),
                      field("reason", &FormatChoices::reason),
                      field("wholeDisk", &FormatChoices::whole_disk),
                      field("deviceName", &FormatChoices::device_name),
                      field("otherVolumes", &FormatChoices::other_volumes),
                      field("notice", &FormatChoices::notice)};
  }
};

[[nodiscard]] std::vector<FormatOption> format_option_list();

/// What is offered for a disk of this size.
[[nodiscard]] FormatChoices format_choices(std::uint64_t total_bytes);

Result<> check_not_startup_disk(platform::System& system, const std::string& mount);

/// The option with exactly this id, when a disk of this size can have it.
Result<FormatOption> check_fat32_size(std::uint64_t total_bytes, std::string_view id);

/// The label for the name that the user typed: never empty, and only of characters that every file system takes.
[[nodiscard]] std::string sanitize_volume_label(const FormatOption& option, std::string_view name);

}  // namespace morvane
