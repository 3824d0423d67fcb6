// Stands in for the WebView2 runtime and for its loader. It shows nothing and runs no script: the test plays the page.
// Each line of standard input is a message of the page, and each message for the page is a line of standard output.
// Calls whose command begins with "runtime:" are not posted, but make the runtime itself do or tell something.

#include <windows.h>

#include <objbase.h>

#include <iostream>
#include <thread>

#include "base/base64.h"
#include "base/record.h"
#include "platform/windows/win32.h"
#include "slot_object.h"

namespace morvane::test {
namespace {

using platform::from_wide;
using platform::to_wide;
using Task = std::function<void()>;

// Made by `start` on the program's thread, whose message loop thereby runs the tasks.
HWND mailbox = nullptr;
HWND program_window = nullptr;
// Set when the controller is made, and keeps the reference that `make` gave it.
SlotObject* view = nullptr;
// Empty until the program subscribes; a second subscription replaces the first.
std::optional<ProgramHandler> on_navigation, on_message, on_new_window, on_request;
// The address that was loaded, which `take_line` gives as the source of the page's messages.
std::string page;
/// What the program has set, for "runtime:state".
std::map<std::string, Json> state;

/// Runs `task` from the window's message loop, where the real runtime calls back.
void later(Task task) {
  // PostMessageW works from any thread, which lets the input thread hand over its lines. The task
  // belongs to the message from here on.
  PostMessageW(mailbox, WM_APP, 0, reinterpret_cast<LPARAM>(new Task(std::move(task))));
}

// `second` is the pointer that `later` posted. The unique_ptr takes it over, so each task runs
// once and is then deleted.
LRESULT CALLBACK run_task(HWND window, UINT message, WPARAM first, LPARAM second) {
  if (message != WM_APP) return DefWindowProcW(window, message, first, second);
  (*std::unique_ptr<Task>(reinterpret_cast<Task*>(second)))();
  return 0;
}

void print(const std::string& line) {
  std::cout << line << '\n' << std::flush;
}

/// A method that hands out `text`, or fails when it is no string.
auto gives(const Json& text) {
  return [text](LPWSTR* out) -> HRESULT {
    // A page may post something other than a string, and asking for its text then fails, so a test
    // can try that with an object as the message.
    if (!text.get_if<std::string>()) return E_INVALIDARG;
    // COM's caller frees the text with CoTaskMemFree, so it has to come from CoTaskMemAlloc, with
    // room for the terminator.
    const std::wstring wide = to_wide(*text.get_if<std::string>());
    *out = wcscpy(static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(wchar_t) * (wide.size() + 1))), wide.c_str());
    return S_OK;
  };
}

auto sets(const char* name) {
  return [name](BOOL on) { state[name] = on != FALSE; };
}

auto subscribes(std::optional<ProgramHandler>& event, const wchar_t* id) {
  // `event` is kept by reference, so it has to be one of the global handlers above and not a local
  // variable.
  return [&event, id](IUnknown* handler, std::int64_t* token) {
    event.emplace(handler, id);
    *token = 1;
  };
}

void raise(const std::optional<ProgramHandler>& event, SlotObject* arguments) {
  require(event.has_value(), "the program handles this event");
  event->invoke(view, arguments);
  // Drops the reference from `make`. A handler that wants the arguments for longer has to add its
  // own, or its next call ends the process.
  arguments->release();
}

void post(const Json& source, const Json& message) {
  SlotObject* arguments = SlotObject::make("message arguments");
  arguments->put(3, gives(source));
  arguments->put(5, gives(message));
  raise(on_message, arguments);
}

/// Whether the program lets the view go there.
bool navigate(const Json& address) {
  bool cancelled = false;
  SlotObject* arguments = SlotObject::make("navigation arguments");
  arguments->put(3, gives(address));
  // This writes to a local variable, so the program has to decide while its handler runs. If it
  // never calls the slot, the navigation goes ahead.
  arguments->put(8, [&](BOOL cancel) { cancelled = cancel; });
  raise(on_navigation, arguments);
  return !cancelled;
}

/// Whether a window opens.
bool open_window() {
  bool handled = false;
  SlotObject* arguments = SlotObject::make("new-window arguments");
  arguments->put(6, [&](BOOL value) { handled = value; });
  raise(on_new_window, arguments);
  return !handled;
}

// Filled by `make_response` and looked up by `request`. The objects are never freed, so no address
// comes up twice.
std::map<SlotObject*, Json> responses;

/// The program's response; null when the request would go to the network.
Json request(const Json& address) {
  Json response;
  SlotObject* arguments = SlotObject::make("resource arguments");
  arguments->put(3, [&](SlotObject** out) {
    *out = SlotObject::make("request");
    (*out)->put(3, gives(address));
  });
  arguments->put(5, [&](SlotObject* made) { response = responses.at(made); });
  // Without the filter "*" the program is not asked and the response stays null, as it does when
  // the program sets none.
  if (state["filter"] == Json("*")) raise(on_request, arguments);
  return response;
}

void make_response(IStream* stream, int status, LPCWSTR reason, LPCWSTR headers, SlotObject** out) {
  Bytes body(kMiB);
  ULONG size = 0;
  // One read takes at most `kMiB` bytes, and the body is then cut to what came. Without a stream
  // it is empty.
  if (stream) stream->Read(body.data(), kMiB, &size);
  body.resize(size);
  *out = SlotObject::make("response");
  // Status 200 with the reason "OK" is kept as "200 OK".
  responses[*out] = Json::Object{{"status", fmt::format("{} {}", status, from_wide(reason))},
                                 {"headers", from_wide(headers)},
                                 {"body", encode_base64(body)}};
}

/// As Windows does it: the program is told, and killed when it has answered.
void log_off() {
  // SendMessageW returns when the window has handled the message, so what the program does in
  // reply is over before the process is killed.
  SendMessageW(program_window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
}

// A command that needs "address", "source" or "message" must bring it, because the result of
// `find` is used unchecked.
Json obey(const std::string& command, const Json& arguments) {
  if (command == "runtime:navigate") return navigate(*arguments.find("address"));
  if (command == "runtime:open-window") return open_window();
  if (command == "runtime:request") return request(*arguments.find("address"));
  if (command == "runtime:log-off") log_off();
  // Falls through to the state, which then shows what the program set while it handled the
  // message. "runtime:state" gets there directly.
  if (command == "runtime:post") post(*arguments.find("source"), *arguments.find("message"));
  return to_json(state);
}

void take_line(const std::string& line) {
  const Json call = Json::parse(line).value();
  const std::string command = *call.find("command")->get_if<std::string>();
  // A call of the page goes on as the unparsed line, so the program sees exactly the text that the
  // test wrote.
  if (!command.starts_with("runtime:")) return post(page, line);
  // The command runs before anything is printed, so lines that the program sends meanwhile come
  // ahead of this answer.
  print(Json(Json::Object{{"id", *call.find("id")}, {"value", obey(command, *call.find("arguments"))}}).dump());
}

void load_page(LPCWSTR address) {
  // The script counts as in place only when its task has run, so a program that loads the page
  // without waiting for that handler ends here.
  require(state.contains("script"), "the page is loaded once the script is in place");
  // The address is copied, since the caller's pointer need not outlive the call.
  later([address = from_wide(address)] {
    require(navigate(address), "the program lets its own page load");
    state["page"] = page = address;
    // Reading blocks, so it gets a thread and the message loop goes on. It starts only now: lines
    // written earlier wait in the input until the page is loaded. Each line becomes a task, which
    // keeps handlers and state on the window's thread.
    std::thread([] {
      for (std::string line; std::getline(std::cin, line);) later([line] { take_line(line); });
    }).detach();
  });
}

// Slots count from the start of the COM method table. 0 to 2 belong to IUnknown, so an interface's
// own methods begin at 3. A slot that is not filled here ends the process when it is called.
SlotObject* make_view() {
  SlotObject* made = SlotObject::make("view");
  made->put(3, [](SlotObject** out) {
    *out = SlotObject::make("settings");
    (*out)->put(10, sets("statusBar"));
    (*out)->put(12, sets("devTools"));
    (*out)->put(14, sets("contextMenus"));
    (*out)->put(18, sets("zoom"));
  });
  made->put(5, load_page);
  made->put(7, subscribes(on_navigation, L"{9adbe429-f36d-432b-9ddc-f8881fbd76e3}"));
  made->put(27, [](LPCWSTR script, IUnknown* handler) {
    // The script is recorded before the handler is told, so the program may load the page from
    // within that handler.
    later([text = from_wide(script), done = ProgramHandler(handler, L"{b99369f3-9b11-47b5-bc6f-8e7895fcea17}")] {
      state["script"] = text;
      done.invoke(S_OK, L"1");
    });
  });
  made->put(33, [](LPCWSTR message) { print(from_wide(message)); });
  made->put(34, subscribes(on_message, L"{57213f19-00e6-49fa-8e07-898ea01ecbd2}"));
  made->put(44, subscribes(on_new_window, L"{d4c185fe-c81c-4989-97af-2d3fa7ab5651}"));
  made->put(55, subscribes(on_request, L"{ab00b74c-15f1-4646-80e8-e76341d25d71}"));
  // A pattern counts only with context 0; `request` then asks the program if it is "*".
  made->put(57, [](LPCWSTR pattern, int context) { state["filter"] = context == 0 ? from_wide(pattern) : ""; });
  return made;
}

SlotObject* make_controller(HWND parent) {
  require(IsWindow(parent), "the parent is a window");
  program_window = parent;
  // The icon and the DPI awareness are read once, here. The program has to set them before it asks
  // for the controller, or the state will not show them.
  state["icon"] = GetClassLongPtrW(parent, GCLP_HICON) != 0;
  state["perMonitorDpi"] =
      GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(parent)) == DPI_AWARENESS_PER_MONITOR_AWARE;
  view = make_view();
  SlotObject* made = SlotObject::make("controller");
  made->put(4, sets("visible"));
  // A structure of this size is passed as a pointer to a copy.
  made->put(6, [](const RECT* box) { state["bounds"] = Json::Array{box->left, box->top, box->right, box->bottom}; });
  made->put(12, [](int reason) { state["focused"] = reason == 0; });
  made->put(23, [] { state["moved"] = true; });
  made->put(24, [] {
    // Replaces the slot that takes messages for the page, so that a message sent after closing
    // ends the process and does not go unnoticed.
    view->put(33, [] { require(false, "a closed view takes no message"); });
    print(R"({"event":"runtime:closed","payload":null})");
  });
  // A pointer handed out through COM carries a reference, which the program has to release.
  made->put(25, [](SlotObject** out) { *out = view->add_reference(); });
  return made;
}

/// Lends a new object to the handler that waits for it.
void complete(IUnknown* handler, const wchar_t* id, const std::function<SlotObject*()>& make) {
  // The handler is wrapped during the call itself. ProgramHandler takes a reference there, so the
  // program may drop its own before the task runs.
  later([make, done = ProgramHandler(handler, id)] {
    SlotObject* made = make();
    done.invoke(S_OK, made);
    // The program must have added a reference in its handler to go on using the object.
    made->release();
  });
}

SlotObject* make_environment() {
  SlotObject* made = SlotObject::make("environment");
  made->put(3, [](HWND parent, IUnknown* handler) {
    const wchar_t* id = L"{6c4819f3-c9b7-4260-8127-c9f5bde7f68c}";
    // Only the presence of the variable counts: the size returned includes the terminator, so even
    // an empty value gives 1, and 0 means that it is not set.
    if (!GetEnvironmentVariableW(L"STAND_IN_DENIES_VIEW", nullptr, 0)) {
      return complete(handler, id, [parent] { return make_controller(parent); });
    }
    later([done = ProgramHandler(handler, id)] { done.invoke(E_ACCESSDENIED, nullptr); });
  });
  made->put(4, make_response);
  return made;
}

HRESULT start(const char* entry, LPCWSTR data_folder, IUnknown* handler) {
  APTTYPE apartment;
  APTTYPEQUALIFIER qualifier;
  // A single-threaded apartment comes with a message loop, which the tasks need. The call fails if
  // COM has not been initialised on this thread.
  require(CoGetApartmentType(&apartment, &qualifier) == S_OK && apartment != APTTYPE_MTA,
          "the thread is a single-threaded apartment");
  state["entry"] = entry;
  state["dataFolder"] = from_wide(data_folder);
  const WNDCLASSW mailbox_class{.lpfnWndProc = run_task, .lpszClassName = L"mailbox"};
  RegisterClassW(&mailbox_class);
  // A message-only window is never drawn. It belongs to the calling thread, so the objects are
  // made on that thread too, and `SlotObject` insists on it later.
  mailbox = CreateWindowW(L"mailbox", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  // The caller gets S_OK at once; the environment follows through the handler.
  complete(handler, L"{4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d}", make_environment);
  return S_OK;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT CreateCoreWebView2EnvironmentWithOptions(LPCWSTR browser_folder,
                                                                                  LPCWSTR data_folder, void* options,
                                                                                  IUnknown* handler) {
  // The two exports differ in what they check and in the entry that "runtime:state" shows.
  require(!browser_folder && !options, "the loader gets no browser folder and no options");
  return start("loader", data_folder, handler);
}

extern "C" __declspec(dllexport) HRESULT CreateWebViewEnvironmentWithOptionsInternal(bool yes, int kind,
                                                                                     LPCWSTR data_folder, void* options,
                                                                                     IUnknown* handler) {
  require(yes && kind == 0 && !options, "the runtime gets true, 0 and no options");
  return start("runtime", data_folder, handler);
}

}  // namespace morvane::test
