#include "platform/format_failures.h"
#include "platform/system.h"
#include "platform/windows/win32.h"
#include "platform/windows_rules.h"

namespace morvane::platform {

Result<> System::format_disk_worker(const FormatJob& job) {
  const std::optional<char> letter = drive_letter(job.mount_point);
  if (!letter) return os_error(ERROR_INVALID_DRIVE);
  const std::string error_file = join_path(job.data_folder, "format-error.txt");
  const auto remove_error_file = [&] { DeleteFileW(to_wide(verbatim_path(error_file)).c_str()); };
  remove_error_file();

  const std::string script = format_volume_script(*letter, job.file_system, job.label, error_file);
  const int exit_code = TRY(run_process(powershell_command(elevated_powershell_script(script)))).exit_code;
  if (exit_code == 0) return {};
  if (exit_code == ERROR_CANCELLED) return formatting_not_allowed();

  const std::string message = read_file(error_file).value_or("");
  remove_error_file();
  return formatting_failed(out_file_text(message));
}

}  // namespace morvane::platform
