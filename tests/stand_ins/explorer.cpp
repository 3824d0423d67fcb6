// Stands in for explorer.exe: adds its command line, unsplit, to C:\explorer.log.

#include <fstream>

#include "platform/windows/win32.h"

int main() {
  std::ofstream("C:\\explorer.log", std::ios::app | std::ios::binary)
      << morvane::platform::from_wide(GetCommandLineW()) << '\n';
}
