#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/system.h"

// Windows' rules that are only text, compiled and tested on every system.

namespace morvane::platform {

/// The drive letter of `path` in upper case, after any "\\?\" prefixes.
[[nodiscard]] std::optional<char> drive_letter(std::string_view path);

/// "\\.\E:" for a path on the drive E.
[[nodiscard]] std::optional<std::string> drive_device_path(std::string_view path);

/// The value of MachineGuid in what `reg query` has printed.
[[nodiscard]] std::optional<std::string> read_machine_guid(std::string_view reg_output);

/// `arguments` as one command line that Windows splits into the same arguments again.
[[nodiscard]] std::string join_command_line(const std::vector<std::string>& arguments);

/// `text` as a single-quoted PowerShell literal, which nothing in it can end.
[[nodiscard]] std::string quote_powershell(std::string_view text);

/// What PowerShell's -EncodedCommand takes: the Base64 of the script in UTF-16LE.
[[nodiscard]] std::string encode_powershell_command(std::string_view script);

/// The arguments with which powershell.exe runs `script` and nothing else.
[[nodiscard]] std::vector<std::string> powershell_arguments(std::string_view script);

/// The script that starts `helper` elevated and waits for it; it exits with 1223 when that fails.
[[nodiscard]] std::string elevation_script(const Command& helper);

/// The script that formats a drive. When that fails it writes the reason to `error_file` and exits with 1.
[[nodiscard]] std::string format_volume_script(char letter, NewFileSystem file_system, std::string_view label,
                                               std::string_view error_file);

/// The script that runs `script` in an elevated PowerShell and exits with its code, or with 1223 when it cannot.
[[nodiscard]] std::string elevated_powershell_script(std::string_view script);

/// The text of a file that Out-File wrote as UTF-8, without byte-order marks in front; empty when it is not UTF-8.
[[nodiscard]] std::string_view out_file_text(std::string_view content);

}  // namespace morvane::platform
