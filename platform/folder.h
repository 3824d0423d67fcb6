#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/handle.h"

// Paths and names are UTF-8 texts. The messages of errors are the system's own, followed by " (os error N)".

namespace morvane::platform {

/// A link is a symbolic link, a junction or a mount point.
enum class EntryKind { File, Folder, Link };

struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::File;
  /// Windows lists sizes; elsewhere `Folder::size_of` asks for them one by one.
  std::optional<std::uint64_t> listed_size;
};

enum class Links { Follow, Refuse };

/// An open folder. Its operations take the name of one entry and never follow a link at that name, so nobody can
/// redirect them. Files are created in it with `System::create_file`.
class Folder {
 public:
  /// `links` says what happens when the last piece of `path` is itself a link.
  static Result<Folder> open(const std::string& path, Links links);

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] const Handle& handle() const { return handle_; }

  /// The entries in the system's order, without "." and "..". All of them, or a failure.
  Result<std::vector<FolderEntry>> list() const;
  /// The size of a listed file; 0 when it cannot be learned.
  [[nodiscard]] std::uint64_t size_of(const FolderEntry& file) const;

  Result<Folder> open_folder(const std::string& name) const;
  /// Fails with `AlreadyExists` when the name is taken.
  Result<> create_folder(const std::string& name) const;
  /// The content of a regular file, or its first `limit` bytes.
  Result<std::string> read_file(const std::string& name,
                                std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
  /// Gives the file `name` the name `new_name` in one step, replacing a file of that name.
  Result<> rename(const std::string& name, const std::string& new_name) const;

  /// Takes away the attribute that keeps Windows from removing an entry. A failure shows when it is removed.
  void clear_read_only(const std::string& name) const;
  /// Removes a file, or a link of any kind without touching its target.
  Result<> remove_file(const std::string& name) const;
  /// Removes a folder that is empty.
  Result<> remove_folder(const std::string& name) const;

 private:
  Folder(Handle handle, std::string path) : handle_(std::move(handle)), path_(std::move(path)) {}

  Handle handle_;
  std::string path_;
};

/// `name` below `folder`, with the system's separator.
[[nodiscard]] std::string join_path(std::string_view folder, std::string_view name);

struct PathParts {
  std::string parent;
  /// Empty for a root.
  std::string name;
};

/// The folder that holds `path` ("." when the text names none) and its name in there.
[[nodiscard]] PathParts split_path(std::string_view path);

/// Whether `name` can only mean one entry of a folder: no separator, drive, stream, "." or "..".
[[nodiscard]] bool is_plain_name(std::string_view name);

/// Both follow links.
[[nodiscard]] bool path_exists(const std::string& path);
[[nodiscard]] bool is_folder(const std::string& path);

/// Creates the folder with all missing parents; one that exists is no failure.
Result<> create_folders(const std::string& path);

/// The whole file at `path`, which is not itself a link.
Result<std::string> read_file(const std::string& path);

}  // namespace morvane::platform
