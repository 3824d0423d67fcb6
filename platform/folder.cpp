/*
 * Joins and splits paths as plain text, and builds folder creation and file reading on that. Both
 * split off the last name, open the parent with links followed, and act on the name inside it.
 */
#include "platform/folder.h"

#include "platform/path_rules.h"

namespace morvane::platform {

std::string join_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !kSeparators.contains(path.back())) path += kSeparators.front();
  return path.append(name);
}

PathParts split_path(std::string_view path) {
  const std::size_t root = root_length(path);
  const auto drop_separators = [&] {
    while (path.size() > root && kSeparators.contains(path.back())) path.remove_suffix(1);
  };
  drop_separators();
  // Without a separator, npos + 1 wraps to 0 and the root's length decides. "a/b//" gives "a" and
  // "b".
  const std::size_t name_start = std::max(root, path.find_last_of(kSeparators) + 1);
  const std::string_view name = path.substr(name_start);
  path.remove_suffix(name.size());
  drop_separators();
  return {std::string(path.empty() ? "." : path), std::string(name)};
}

bool is_plain_name(std::string_view name) {
  // The explicit length keeps the NUL in the set; otherwise the text would end before it.
  constexpr std::string_view kPathSyntax("/\\:\0", 4);
  return !name.empty() && name != "." && name != ".." && name.find_first_of(kPathSyntax) == std::string_view::npos;
}

Result<> create_folders(const std::string& path) {
  if (is_folder(path)) return {};
  const auto [parent, name] = split_path(path);
  // "." splits into itself, so without the comparison a failed check on it would recurse forever.
  if (!name.empty() && parent != path) TRY(create_folders(parent));
  Result<> created = TRY(Folder::open(parent, Links::Follow)).create_folder(name);
  // Another process may have been quicker.
  return created || is_folder(path) ? Result<>() : created;
}

Result<std::string> read_file(const std::string& path) {
  const auto [parent, name] = split_path(path);
  return TRY(Folder::open(parent, Links::Follow)).read_file(name);
}

}  // namespace morvane::platform
