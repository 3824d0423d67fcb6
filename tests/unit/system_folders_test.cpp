#include "core/wipe/system_folders.h"

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/results.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;

const std::vector<std::string> kLookAlikes{"$recycle.bin", ".Trash-", ".Trash-1a", ".Trash", "Documents"};

TEST(SystemFolders, AreListedByExactNameWithTheTrashLast) {
  const TempFolder root;
  for (const std::string& name : kLookAlikes) {
    if (name != "$recycle.bin") put_file(root / name + "/file", "x");
  }
  put_file(root / ".Trash-7", "a file");
  for (const char* name : {".fseventsd", "$RECYCLE.BIN", ".Trash-1000", ".Spotlight-V100"}) {
    put_file(root / name + "/file", "12");
  }
  put_file(root / ".Trashes/501/photo", "12345");
  std::string deepest = root / ".Trashes";
  for (int level = 0; level < 32; ++level) deepest += "/d";
  put_file(deepest + "/counted", "123");
  put_file(deepest + "/d/too deep", "1234567");

  EXPECT_EQ(write_record(list_system_folders(root.path())),
            R"x([{"name":".Spotlight-V100","kind":"spotlight","label":"Spotlight index","bytes":2,"files":1},)x"
            R"x({"name":".fseventsd","kind":"fsevents","label":"File-event log","bytes":2,"files":1},)x"
            R"x({"name":"$RECYCLE.BIN","kind":"trash","label":"Recycle Bin (Windows)","bytes":2,"files":1},)x"
            R"x({"name":".Trash-1000","kind":"trash","label":"Trash (Linux)","bytes":2,"files":1},)x"
            R"x({"name":".Trashes","kind":"trash","label":"Trash (macOS)","bytes":8,"files":2}])x");
  EXPECT_TRUE(list_system_folders(root / "missing").empty());
}

TEST(SystemFolders, OnlyThoseThatAreAskedForAndAreSuchAreRemoved) {
  const TempFolder root;
  std::vector<std::string> request = kLookAlikes;
  request.insert(request.end(), {".Trash-1000", ".fseventsd", ".Trash-1001"});
  for (const std::string& name : request) put_file(root / name + "/sub/file", "x");
  put_file(root / ".Spotlight-V100/index", "not asked for");
  put_file(root / ".Trash-7", "a file");
  request.insert(request.end(), {".Trashes", ".Trash-7", "$RECYCLE.BIN", ".Trash-1000/../Documents"});

  EXPECT_EQ(write_record(remove_system_folders(root.path(), request)),
            R"x({"removed":["Trash (Linux)","File-event log","Trash (Linux)"],"failed":[],"needsAdmin":false})x");
  EXPECT_THAT(names_in(root.path()), ElementsAre("$recycle.bin", ".Spotlight-V100", ".Trash", ".Trash-", ".Trash-1a",
                                                 ".Trash-7", ".fseventsd", "Documents"));
  EXPECT_THAT(names_in(root / ".fseventsd"), testing::IsEmpty());
  EXPECT_EQ(get_file(root / "Documents/sub/file"), "x");
}

}  // namespace
}  // namespace morvane::test
