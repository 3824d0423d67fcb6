/*
 * Gives each test a Wine prefix of its own as an overlay: the prebuilt template stays unchanged as
 * the lower layer, and what a test alters lands in its temporary folder. The constructor mounts it
 * and adds the prompt folder and the PowerShell program; the other methods then work on it through
 * links, files on drive C: and command lines that carry the prefix in WINEPREFIX. The destructor
 * ends the prefix's server before it unmounts.
 */
#include "rig/wine.h"

#include "core/identifier.h"
#include "rig/sandbox.h"

namespace morvane::test {

Wine::Wine() : prefix_(folder_ / "prefix") {
  const std::string prefix_template = built_for_windows("tests/wine-prefix");
  if (!platform::is_folder(prefix_template)) give_up("Build the preset \"windows\" first.");
  tool({"mkdir", prefix_, folder_ / "changes", folder_ / "work"});
  // An overlay wants its work folder empty and on the same file system as the upper one, so both
  // are made fresh in `folder_`.
  tool({"mount", "-t", "overlay", "prefix", prefix_, "-o",
        fmt::format("lowerdir={},upperdir={},workdir={}", prefix_template, folder_ / "changes", folder_ / "work")});
  tool({"mkdir", drive_c() + "/prompt"});
  tool({"install", built_for_windows("tests/powershell.exe"), drive_c() + "/windows/system32/WindowsPowerShell/v1.0/"});
}

Wine::~Wine() {
  restart();
  // A lazy unmount detaches the prefix even while something still holds a file in it.
  run({"umount", "--lazy", prefix_});
}

void Wine::restart() const {
  // Both reach only the server of this prefix.
  run({"env", "WINEPREFIX=" + prefix_, "wineserver", "--kill"});
  // The kill alone does not wait. Without this the next command could still meet the dying server.
  run({"env", "WINEPREFIX=" + prefix_, "wineserver", "--wait"});
}

void Wine::add_drive(char letter, const std::string& folder, const std::string& device) const {
  const std::string link = fmt::format("{}/dosdevices/{}:", prefix_, letter);
  // With -n an existing link is replaced; otherwise the new link would be put inside the folder
  // that the old one names.
  tool({"ln", "-sfn", folder, link});
  // For the letter x, the link "x:" is the folder and "x::" the device.
  if (!device.empty()) tool({"ln", "-sfn", device, link + ":"});
}

Words Wine::command(const Words& words, const Words& environment) const {
  // A later word wins in env, so `environment` can override these settings. "powershell.exe=n"
  // makes Wine run the installed program and not its builtin one.
  return Words{"env", "WINEPREFIX=" + prefix_, "WINEDEBUG=-all", "LC_ALL=C.UTF-8",
               "WINEDLLOVERRIDES=mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d;powershell.exe=n"} +
         environment + Words{"wine"} + words;
}

Words Wine::headless(const Words& environment) const {
  return command({built_for_windows("tests/headless.exe")}, environment);
}

std::string Wine::data_folder() const {
  return fmt::format("{}/users/root/AppData/Roaming/{}", drive_c(), kIdentifier);
}

std::string Wine::windows_path(std::string path) {
  std::ranges::replace(path, '/', '\\');
  return "Z:" + path;
}

void Wine::register_webview_runtime(const std::string& root, const std::string& folder) const {
  const std::string key = R"(\SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})";
  tool(command({"reg", "add", root + key, "/v", "EBWebView", "/d", folder, "/f", "/reg:32"}));
}

std::string Wine::await_prompt() const {
  const std::string path = drive_c() + "/prompt/script";
  // The script is renamed into place once it is written, so it is complete as soon as the path
  // exists.
  wait_until("PowerShell was started", [&] { return platform::path_exists(path); });
  std::string script = get_file(path);
  // Without the removal, the next wait would return this script again.
  tool({"rm", path});
  return script;
}

void Wine::answer_prompt(std::string_view answer) const {
  put_file(drive_c() + "/prompt/answer", answer);
}

}  // namespace morvane::test
