#include "platform/process.h"

#include <span>

#include "base/scope_exit.h"
#include "platform/windows/win32.h"
#include "platform/windows_rules.h"

namespace morvane::platform {
namespace {

/// Starts the program in Windows' system folder, so that what it starts by a bare name comes from there too.
Result<Handle> create_process(const std::string& program, const std::string& argument_line, STARTUPINFOEXW startup) {
  const std::wstring path = to_wide(program);
  std::wstring line = L'"' + path + L"\" " + to_wide(argument_line);
  const bool inherits = startup.lpAttributeList != nullptr;
  startup.StartupInfo.cb = inherits ? sizeof startup : sizeof startup.StartupInfo;
  PROCESS_INFORMATION started{};
  TRY(check(CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, inherits,
                           CREATE_NO_WINDOW | (inherits ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
                           sized_text(GetSystemDirectoryW).c_str(), &startup.StartupInfo, &started)));
  CloseHandle(started.hThread);
  return adopt(started.hProcess);
}

/// Starts `command` with these as its standard input, output and error. They are all that it inherits, whatever
/// another thread is handing to a child of its own at that moment.
Result<Handle> create_process_with(const Command& command, std::span<HANDLE, 3> streams) {
  for (HANDLE stream : streams) TRY(check(SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)));
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<std::byte> storage(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  TRY(check(InitializeProcThreadAttributeList(attributes, 1, 0, &size)));
  const ScopeExit delete_attributes([&] { DeleteProcThreadAttributeList(attributes); });
  TRY(check(UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                      static_cast<void*>(streams.data()), streams.size_bytes(), nullptr, nullptr)));

  STARTUPINFOEXW startup{.lpAttributeList = attributes};
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = streams[0];
  startup.StartupInfo.hStdOutput = streams[1];
  startup.StartupInfo.hStdError = streams[2];
  return create_process(command.program, join_command_line(command.arguments), startup);
}

struct Pipe {
  Handle reading;
  Handle writing;
};

Result<Pipe> create_pipe() {
  constexpr DWORD kBufferSize = 65536;
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  TRY(check(CreatePipe(&reading, &writing, nullptr, kBufferSize)));
  return Pipe{adopt(reading), adopt(writing)};
}

/// Takes what is in the pipe now. It never waits for the pipe's end, which a grandchild could hold open.
void drain(const Handle& pipe, std::string& text) {
  DWORD count = 0;
  while (PeekNamedPipe(native(pipe), nullptr, 0, nullptr, &count, nullptr) && count > 0) {
    std::string piece(count, '\0');
    if (!ReadFile(native(pipe), piece.data(), count, &count, nullptr)) return;
    text.append(piece, 0, count);
  }
}

/// Every look at the process empties its pipes, since it would stand still on a full one.
class WindowsProcess final : public Process {
 public:
  WindowsProcess(Handle process, Handle output, Handle error_output)
      : process_(std::move(process)), output_(std::move(output)), error_output_(std::move(error_output)) {}

  Result<bool> has_ended() override { return ends_within(0); }

  Result<ProcessOutcome> wait() override {
    constexpr DWORD kDrainIntervalMs = 20;
    for (bool ended = false; !ended;) ended = TRY(ends_within(kDrainIntervalMs));
    DWORD code = 0;
    TRY(check(GetExitCodeProcess(native(process_), &code)));
    outcome_.exit_code = static_cast<int>(code);
    return outcome_;
  }

 private:
  Result<bool> ends_within(DWORD milliseconds) {
    const DWORD status = WaitForSingleObject(native(process_), milliseconds);
    if (status == WAIT_FAILED) return os_error();
    drain(output_, outcome_.output);
    drain(error_output_, outcome_.error_output);
    return status == WAIT_OBJECT_0;
  }

  Handle process_;
  Handle output_;
  Handle error_output_;
  ProcessOutcome outcome_;
};

}  // namespace

Result<std::unique_ptr<Process>> Process::start(const Command& command) {
  const Handle no_input = TRY(open_handle("NUL", GENERIC_READ, kShareAll, OPEN_EXISTING, 0));
  Pipe output = TRY(create_pipe());
  Pipe error_output = TRY(create_pipe());
  HANDLE streams[] = {native(no_input), native(output.writing), native(error_output.writing)};
  Handle process = TRY(create_process_with(command, streams));
  return std::make_unique<WindowsProcess>(std::move(process), std::move(output.reading),
                                          std::move(error_output.reading));
}

Result<> start_detached_with_line(const std::string& program, const std::string& argument_line) {
  TRY(create_process(program, argument_line, {}));
  return {};
}

Result<> start_detached(const Command& command) {
  return start_detached_with_line(command.program, join_command_line(command.arguments));
}

void end_process(int exit_code) {
  // ExitProcess would still call into every DLL, which can wait for ever for a lock of a thread that it has ended.
  TerminateProcess(GetCurrentProcess(), exit_code);
  std::unreachable();
}

}  // namespace morvane::platform
