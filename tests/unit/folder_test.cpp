#include <gmock/gmock.h>

#include "platform/environment.h"
#include "platform/folder_walk.h"
#include "platform/system.h"
#include "support/files.h"
#include "support/results.h"

namespace morvane::test {
namespace {

using namespace platform;
using testing::ElementsAre;

TEST(Paths, SplitIntoParentAndName) {
  using Case = std::array<std::string_view, 3>;
  std::vector<Case> cases{
      {"/a/b", "/a", "b"}, {"/a//b/", "/a", "b"}, {"/a", "/", "a"}, {"/", "/", ""}, {"a", ".", "a"}};
  if (system_name() == "windows") {
    cases.insert(cases.end(), {{R"(E:\a\b)", R"(E:\a)", "b"},
                               {R"(E:\a)", R"(E:\)", "a"},
                               {R"(E:\)", R"(E:\)", ""},
                               {R"(\\?\E:\a)", R"(\\?\E:\)", "a"},
                               {R"(\\server\share\a)", R"(\\server\share\)", "a"},
                               {R"(\\?\UNC\server\share)", R"(\\?\UNC\server\share)", ""}});
  }
  for (const auto& [path, parent, name] : cases) {
    EXPECT_EQ(split_path(path).parent, parent) << path;
    EXPECT_EQ(split_path(path).name, name) << path;
  }
}

TEST(Files, AreCreatedExclusivelyOrReplacedWhole) {
  const TempFolder temp;
  System system;
  const Folder folder = must(Folder::open(temp.path(), Links::Refuse));
  must(system.write_file(folder, "größe 😀", "the longer text"));
  must(system.write_file(folder, "größe 😀", "short"));
  must(folder.create_folder("folder"));

  EXPECT_EQ(must(folder.read_file("größe 😀")), "short");
  EXPECT_EQ(must(folder.read_file("größe 😀", 2)), "sh");
  for (const char* taken : {"größe 😀", "folder"}) {
    const auto created = system.create_file(folder, taken, CreateMode::New);
    ASSERT_FALSE(created) << taken;
    EXPECT_EQ(created.error().kind, ErrorKind::AlreadyExists) << taken;
  }
  const Result<std::string> missing = folder.read_file("missing");
  EXPECT_THAT(failure_of(missing), testing::MatchesRegex(".*\\S \\(os error 2\\)"));
  EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
}

TEST(Files, AreCreatedInTheOpenFolderWhereverItsPathLeadsByNow) {
  const TempFolder temp;
  const Folder top = must(Folder::open(temp.path(), Links::Follow));
  must(top.create_folder("work"));
  const Folder work = must(Folder::open(temp / "work", Links::Follow));
  must(top.rename("work", "moved"));
  must(top.create_folder("work"));

  // Wine creates both, and then fails because it has lost track of their paths.
  std::ignore = System().write_file(work, "file", "");
  std::ignore = work.create_folder("folder");
  EXPECT_THAT(names_in(temp / "moved"), ElementsAre("file", "folder"));
  EXPECT_THAT(names_in(temp / "work"), testing::IsEmpty());
}

TEST(FolderWalk, VisitsAFoldersEntriesBeforeItsSubFoldersAndCanSkipOrStop) {
  const TempFolder temp;
  put_file(temp / "a/b/deep", "12345");
  put_file(temp / "skipped/hidden", "");
  const Folder top = must(Folder::open(temp.path(), Links::Follow));
  std::vector<std::string> seen;
  const auto walk_until = [&](std::string_view last) {
    seen.clear();
    must(walk_folder(
        top,
        [&](const Folder& parent, const FolderEntry& entry, std::size_t depth) {
          if (entry.name == "skipped") return WalkStep::SkipFolder;
          const bool is_file = entry.kind == EntryKind::File;
          seen.push_back(fmt::format("{} {} {}", depth, entry.name, is_file ? parent.size_of(entry) : 0));
          return entry.name == last ? WalkStep::Stop : WalkStep::Continue;
        },
        [&](const Folder&, const std::string& name, const Result<>&) { seen.push_back("left " + name); }));
    return seen;
  };
  EXPECT_THAT(walk_until(""), ElementsAre("0 a 0", "1 b 0", "2 deep 5", "left b", "left a"));
  EXPECT_THAT(walk_until("b"), ElementsAre("0 a 0", "1 b 0"));
}

TEST(FolderWalk, RemovesATreeBeyondTheOldLimitOfPathLengths) {
  const TempFolder temp;
  std::string deep = temp / "top";
  while (deep.size() < 600) deep = join_path(deep, "a rather long folder name");
  put_file(join_path(deep, "file"), "x");
  put_file(temp / "kept", "x");

  must(remove_tree(temp / "top"));
  EXPECT_THAT(names_in(temp.path()), ElementsAre("kept"));
}

}  // namespace
}  // namespace morvane::test
