// Stands in for powershell.exe and the elevation prompt. It decodes -EncodedCommand into C:\prompt\script and waits
// for the test to write C:\prompt\answer. "yes" runs the script's Start-Process; a number is the exit code.

#include <thread>

#include "base/base64.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/system.h"
#include "platform/windows/win32.h"

namespace morvane {
namespace {

Result<std::string> decode_script(const std::vector<std::string>& arguments) {
  const std::vector<std::string> options{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass",
                                         "-EncodedCommand"};
  // Five options, the program's name and the encoded script make seven words. The size is compared
  // first, so that std::equal has enough words to read.
  const bool as_expected =
      arguments.size() == options.size() + 2 && std::equal(options.begin(), options.end(), arguments.begin() + 1);
  const std::optional<Bytes> bytes = as_expected ? decode_base64(arguments.back()) : std::nullopt;
  if (!bytes) return fail("unexpected command line");
  std::u16string units;
  // An encoded command is UTF-16LE, two bytes a unit: 41 00 gives "A". With `i + 1` in the
  // condition, an odd last byte is left out and never read past.
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) units += read_le16(*bytes, i);
  return utf16_to_utf8(units);
}

/// Takes `before` and the single-quoted literal after it off `script`, by PowerShell's rules.
Result<std::string> take_literal(std::u32string_view& script, std::u32string_view before) {
  // PowerShell lets typographic single quotes open and close a literal like the plain one, so each
  // of these five characters counts.
  const auto starts_with_quote = [&] { return !script.empty() && std::u32string_view(U"'‘’‚‛").contains(script[0]); };
  if (!script.starts_with(before)) return fail("unexpected script text: {}", encode_utf8(script));
  script.remove_prefix(before.size());
  std::u32string text;
  for (; !script.empty(); script.remove_prefix(1)) {
    if (starts_with_quote()) {
      script.remove_prefix(1);
      // A doubled quote stands for one: 'it''s' gives it's, and the second of the pair is what
      // gets appended. A single one ends the literal, and `script` then begins right behind it.
      if (!starts_with_quote()) return encode_utf8(text);
    }
    text += script[0];
  }
  return fail("the string is missing its terminator");
}

Result<> start_process(std::u32string_view script) {
  const std::string program = TRY(take_literal(script, U"try { Start-Process -FilePath '"));
  const std::string arguments = TRY(take_literal(script, U" -ArgumentList '"));
  if (script != U" -Verb RunAs -Wait -WindowStyle Hidden -ErrorAction Stop } catch { exit 1223 }") {
    return fail("unexpected script text: {}", encode_utf8(script));
  }
  // CreateProcessW may write into its command line, so it gets a buffer of its own. The quotes
  // keep a program path with spaces in one word; the arguments follow unsplit.
  std::wstring line = platform::to_wide(fmt::format("\"{}\" {}", program, arguments));
  STARTUPINFOW startup{sizeof startup};
  PROCESS_INFORMATION started{};
  TRY(platform::check(
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)));
  // Matches the script's -Wait. The helper's exit code is not read: once it has ended, `prompt`
  // gives 0.
  WaitForSingleObject(started.hProcess, INFINITE);
  return {};
}

Result<int> prompt(const std::vector<std::string>& arguments) {
  const std::string script = TRY(decode_script(arguments));
  const platform::Folder folder = TRY(platform::Folder::open("C:\\prompt", platform::Links::Follow));
  TRY(platform::System().write_file(folder, "draft", script));
  // The test waits for "script", so the rename keeps it from reading a half-written file.
  TRY(folder.rename("draft", "script"));

  std::string answer;
  // A missing, unreadable or still empty file counts as no answer yet; the test may have created
  // it but not filled it.
  while ((answer = folder.read_file("answer").value_or("")).empty())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A later prompt must not find this answer.
  TRY(folder.remove_file("answer"));
  // "5" ends the program with exit code 5 and starts nothing. Other text that does not begin with
  // a number makes std::stoi throw.
  if (answer != "yes") return std::stoi(answer);
  TRY(start_process(decode_utf8(script)));
  return 0;
}

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
  const morvane::Result<int> exit_code = morvane::prompt(morvane::platform::command_line(argc, argv));
  if (!exit_code) morvane::platform::print_error_line(exit_code.error().message);
  return exit_code.value_or(1);
}
