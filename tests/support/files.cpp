/*
 * Gives tests real files and folders to work on, and a way to wait for other threads. Setup steps
 * go through `must` or `give_up`, so one that fails ends the test with an exception and callers
 * have no error to check. Only the removal of a temporary folder may fail silently.
 */
#include "support/files.h"

#include <algorithm>
#include <random>
#include <thread>

#include "platform/environment.h"
#include "platform/folder_walk.h"
#include "platform/system.h"
#include "support/results.h"

namespace morvane::test {

TempFolder::TempFolder()
    : path_(platform::join_path(platform::temporary_folder(), fmt::format("morvane-{:08x}", std::random_device()()))) {
  must(platform::create_folders(path_));
}

TempFolder::~TempFolder() {
  // A destructor must not throw: while a failed test unwinds, a second exception would end the
  // whole process.
  std::ignore = platform::remove_tree(path_);
}

std::string TempFolder::operator/(std::string_view name) const {
  return platform::join_path(path_, name);
}

void put_file(const std::string& path, std::string_view content) {
  const auto [parent, name] = platform::split_path(path);
  must(platform::create_folders(parent));
  must(platform::System().write_file(must(platform::Folder::open(parent, platform::Links::Follow)), name, content));
}

std::string get_file(const std::string& path) {
  Result<std::string> content = platform::read_file(path);
  if (!content) give_up(path + ": " + content.error().message);
  return *std::move(content);
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : must(must(platform::Folder::open(folder, platform::Links::Follow)).list())) {
    names.push_back(entry.name);
  }
  std::ranges::sort(names);
  return names;
}

std::string noise(std::size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  // One word more than the division gives, since it rounds down: 20 bytes take 20 / 8 + 1 = 3
  // words, and the first 20 of their 24 bytes are returned.
  std::vector<std::uint64_t> words(size / sizeof(std::uint64_t) + 1);
  std::ranges::generate(words, random);
  return {reinterpret_cast<const char*>(words.data()), size};
}

void wait_until(std::string_view what, const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) give_up(fmt::format("waited in vain until {}", what));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace morvane::test
