/*
 * Keeps the file systems on offer together with the limits that each puts on disk size and label.
 * The same size test serves twice: it drops an option from the choices for a disk, and it refuses
 * that option when its id is asked for. The option that passes then carries the length and case by
 * which a typed name becomes a label.
 */
#include "core/wipe/format_options.h"

#include "base/text.h"

namespace morvane {
namespace {

using platform::NewFileSystem;

// 34,359,738,368 bytes; a disk of exactly this size still gets FAT32.
constexpr std::uint64_t kLargestFat32Disk = std::uint64_t{32} << 30;

bool is_too_large(const FormatOption& option, std::uint64_t total_bytes) {
  return option.id == NewFileSystem::Fat32 && total_bytes > kLargestFat32Disk;
}

bool is_banned_from_labels(char32_t character) {
  constexpr std::u32string_view kReserved = U"\"'*+,./:;<=>?[\\]|";
  return is_control(character) || kReserved.contains(character);
}

}  // namespace

std::vector<FormatOption> format_option_list() {
  return {
      {.id = NewFileSystem::ExFat,
       .label = "exFAT",
       .note =
           "Works on Mac, Windows and Linux; files larger than 4 GB. Best choice for USB sticks and external disks.",
       .max_name = 15},
      {.id = NewFileSystem::Fat32,
       .label = "FAT32 (MS-DOS)",
       .note = "Works almost everywhere, also in cars, TVs and cameras. Files up to 4 GB.",
       .max_name = 11,
       .uppercase = true},
      {.id = NewFileSystem::Ntfs,
       .label = "NTFS",
       .note = "Windows. A Mac can read it but not write to it.",
       .max_name = 32}};
}

FormatChoices format_choices(std::uint64_t total_bytes) {
  FormatChoices choices{.options = format_option_list()};
  // The number of erased options decides on the notice, so it appears only when FAT32 was really
  // dropped.
  if (std::erase_if(choices.options, [&](const FormatOption& option) { return is_too_large(option, total_bytes); }) !=
      0) {
    choices.notice =
        "FAT32 is only offered for disks up to 32 GB; larger FAT32 disks become very slow on a Mac. "
        "exFAT works on Mac, Windows and Linux.";
  }
  return choices;
}

Result<> check_not_startup_disk(platform::System& system, const std::string& mount) {
  if (system.is_startup_disk(mount)) return fail("The startup disk cannot be formatted.");
  return {};
}

Result<FormatOption> check_fat32_size(std::uint64_t total_bytes, std::string_view id) {
  for (FormatOption& option : format_option_list()) {
    // Ids are compared by their exact text, and an unknown one ends in the error below the loop.
    if (enum_text(option.id) != id) continue;
    if (is_too_large(option, total_bytes)) {
      return fail("FAT32 is only possible for disks up to 32 GB. Choose exFAT for this disk.");
    }
    return std::move(option);
  }
  return fail("File system {} is not available on this system.", id);
}

// The order matters: characters are dropped and the case is set before the cut, so `max_name`
// counts what is really stored, and the end is trimmed again because the cut can leave a space
// there. For FAT32 "photo/album 2024" becomes "PHOTOALBUM 2024", is cut to 11 characters with a
// space last, and ends as "PHOTOALBUM".
std::string sanitize_volume_label(const FormatOption& option, std::string_view name) {
  const auto in_its_case = [&](const std::string& text) { return option.uppercase ? to_upper(text) : text; };
  std::u32string kept = decode_utf8(name);
  std::erase_if(kept, is_banned_from_labels);
  const std::u32string whole = decode_utf8(trim(in_its_case(encode_utf8(kept))));
  std::string label(trim_end(encode_utf8(whole.substr(0, option.max_name))));
  return label.empty() ? in_its_case("Untitled") : label;
}

}  // namespace morvane
