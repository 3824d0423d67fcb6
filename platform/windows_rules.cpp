#include "platform/windows_rules.h"

#include <algorithm>

#include "base/base64.h"
#include "base/text.h"

namespace morvane::platform {
namespace {

std::string repeat_backslashes(std::size_t count) {
  return std::string(count, '\\');
}

/// Backslashes are special only in front of a double quote, the closing one included.
std::string quote_argument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) return std::string(argument);
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char letter : argument) {
    if (letter == '"') quoted += repeat_backslashes(backslashes + 1);
    backslashes = letter == '\\' ? backslashes + 1 : 0;
    quoted += letter;
  }
  return quoted + repeat_backslashes(backslashes) + '"';
}

}  // namespace

std::optional<char> drive_letter(std::string_view path) {
  constexpr std::string_view kVerbatimPrefix = R"(\\?\)";
  while (path.starts_with(kVerbatimPrefix)) path.remove_prefix(kVerbatimPrefix.size());
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  if (path[0] >= 'A' && path[0] <= 'Z') return path[0];
  if (path[0] >= 'a' && path[0] <= 'z') return static_cast<char>(path[0] - 'a' + 'A');
  return std::nullopt;
}

std::optional<std::string> drive_device_path(std::string_view path) {
  const std::optional<char> letter = drive_letter(path);
  if (!letter) return std::nullopt;
  return fmt::format(R"(\\.\{}:)", *letter);
}

std::optional<std::string> read_machine_guid(std::string_view reg_output) {
  constexpr std::string_view kName = "MachineGuid";
  const std::string text = to_valid_utf8(reg_output);
  for (const std::string_view line : split(text, '\n')) {
    if (!line.contains(kName)) continue;
    const std::u32string characters = decode_utf8(trim_end(line));
    const auto last_space = std::find_if(characters.rbegin(), characters.rend(), is_white_space);
    std::string last_word = encode_utf8({last_space.base(), characters.end()});
    // The line of an empty value ends with its type, which would make all such machines one.
    if (last_word == kName || last_word == "REG_SZ") break;
    return last_word;
  }
  return std::nullopt;
}

std::string join_command_line(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + quote_argument(argument);
  return line;
}

std::string quote_powershell(std::string_view text) {
  // PowerShell takes the typographic single quotes for the plain one.
  constexpr std::u32string_view kSingleQuotes = U"'\u2018\u2019\u201A\u201B";
  std::u32string quoted = U"'";
  for (const char32_t character : decode_utf8(text, LoneSurrogates::Keep)) {
    quoted.append(kSingleQuotes.contains(character) ? 2 : 1, character);
  }
  return encode_utf8(quoted + U"'");
}

std::string encode_powershell_command(std::string_view script) {
  Bytes bytes;
  for (const char16_t unit : utf8_to_utf16(script, LoneSurrogates::Keep)) {
    bytes.push_back(static_cast<std::uint8_t>(unit));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return encode_base64(bytes);
}

std::vector<std::string> powershell_arguments(std::string_view script) {
  return {"-NoProfile", "-NonInteractive", "-ExecutionPolicy",
          "Bypass",     "-EncodedCommand", encode_powershell_command(script)};
}

std::string elevation_script(const Command& helper) {
  return fmt::format(
      "try {{ Start-Process -FilePath {} -ArgumentList {} -Verb RunAs -Wait -WindowStyle Hidden -ErrorAction Stop }} "
      "catch {{ exit 1223 }}",
      quote_powershell(helper.program), quote_powershell(join_command_line(helper.arguments)));
}

std::string format_volume_script(char letter, NewFileSystem file_system, std::string_view label,
                                 std::string_view error_file) {
  constexpr std::array kNames{"exFAT", "FAT32", "NTFS"};
  return fmt::format(
      "try {{ Format-Volume -DriveLetter {} -FileSystem {} -NewFileSystemLabel {} -Force -Confirm:$false "
      "-ErrorAction Stop | Out-Null; exit 0 }} "
      "catch {{ $_.Exception.Message | Out-File -Encoding utf8 -FilePath {}; exit 1 }}",
      quote_powershell({&letter, 1}), kNames.at(static_cast<std::size_t>(file_system)), quote_powershell(label),
      quote_powershell(error_file));
}

std::string elevated_powershell_script(std::string_view script) {
  return fmt::format(
      "try {{ $p = Start-Process -FilePath 'powershell.exe' -ArgumentList {} -Verb RunAs -Wait -PassThru "
      "-WindowStyle Hidden -ErrorAction Stop; exit $p.ExitCode }} catch {{ exit 1223 }}",
      quote_powershell(join_command_line(powershell_arguments(script))));
}

std::string_view out_file_text(std::string_view content) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (!is_valid_utf8(content)) return {};
  while (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  return content;
}

}  // namespace morvane::platform
