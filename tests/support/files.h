#pragma once

#include <functional>
#include <string>
#include <vector>

namespace morvane::test {

/// A fresh folder that is removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

/// Writes a file, with the folders above it.
void put_file(const std::string& path, std::string_view content);
[[nodiscard]] std::string get_file(const std::string& path);
/// The names in a folder, sorted.
[[nodiscard]] std::vector<std::string> names_in(const std::string& folder);

/// Bytes without a pattern, the same for the same seed.
[[nodiscard]] std::string noise(std::size_t size, unsigned seed = 1);

/// Waits until `holds` does; the test fails when that takes a minute.
void wait_until(std::string_view what, const std::function<bool()>& holds);

}  // namespace morvane::test
