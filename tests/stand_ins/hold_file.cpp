// Stands in for a virus scanner that is still reading a file: it opens the file that its argument names, so that
// nobody can remove it, writes "held" and keeps it open until its input ends.

#include <iostream>
#include <limits>

#include "platform/environment.h"
#include "platform/windows/win32.h"

int main(int argc, char** argv) {
  using namespace morvane;
  const std::vector<std::string> words = platform::command_line(argc, argv);
  if (words.size() != 2) return 2;
  const Result<platform::Handle> held =
      platform::open_handle(words[1], GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  if (!held) {
    std::cerr << held.error().message << '\n';
    return 1;
  }
  std::cout << "held" << std::endl;
  std::cin.ignore(std::numeric_limits<std::streamsize>::max());
}
