// Writes the content-security policy that the program sends with its page into the file that it is given, so that the
// tests of the page in a browser serve it under the very same policy, the script's digest included.

#include <fstream>
#include <iostream>

#include "app/configuration.h"
#include "frame/site.h"

int main(int argc, char** argv) {
  using namespace morvane;
  if (argc != 2) {
    std::cerr << "Usage: page_policy <file>\n";
    return 2;
  }
  const frame::Configuration configuration = generate_configuration(page_assets());
  const frame::Site site(configuration, std::string(frame::kHttpOrigin));
  for (const auto& [name, value] : site.respond(site.page_address()).headers) {
    if (name != "Content-Security-Policy") continue;
    std::ofstream file(argv[1], std::ios::binary);
    file << value;
    return file.flush() ? 0 : 1;
  }
  std::cerr << "The page comes without a content-security policy.\n";
  return 1;
}
