/*
 * Builds disk images, has files written and deleted on them by mtools, by a mounted driver or by a
 * quick format, and checks what the program's scan, search and recovery make of them. The tests go
 * through a helper object that runs one program mode at a time and reads its answer from a result
 * file in a work folder. Recovery takes the list that the search returned, so the search has to
 * come first. Where a scenario also runs under Wine, it is a function with an optional Wine
 * pointer, so that the same expectations hold for both executables.
 */
#include <gmock/gmock.h>

#include "app/helper/helper_mode.h"
#include "core/recover/recovery_records.h"
#include "core/scan/scan.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"
#include "support/sample_files.h"

// Files that other programs wrote and deleted, counted, found and recovered by the helper modes of both executables.

namespace morvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Runs the helper modes on an image, and sees to it that they leave the image as it was.
class Helpers {
 public:
  /// With `wine` it runs morvane.exe, to which the image is the drive E:.
  explicit Helpers(const Image& image, const Wine* wine = nullptr) : image_(image), wine_(wine) {
    // The drive must exist before a mode runs, since device() then names the image by this letter
    // alone.
    if (wine) wine->add_drive('e', work_.path(), image.path());
  }

  // The work folder is among the arguments of each mode, because run_mode() looks for result.json
  // there afterwards.
  [[nodiscard]] ScanResult scan() const {
    return run_mode<ScanResult>({"--scan-device", device(), "1", own(work_.path())});
  }

  // The folder for the previews is only named here, not made. A test can therefore put something
  // else at that path beforehand, as the link test does.
  [[nodiscard]] std::vector<DeletedFile> find() const {
    return run_mode<FindResult>({"--find-deleted", device(), own(work_.path()), own(previews())}).files;
  }

  // The list travels in a file rather than on the command line. That file is written by its Linux
  // path, while the destination inside it and the path given to the program go through own(), as
  // the program is the one to open them.
  [[nodiscard]] RecoverResult recover(const std::vector<DeletedFile>& files) const {
    put_file(work_ / "job.json", write_record(RecoverJob{files, own(dest())}));
    return run_mode<RecoverResult>({"--recover-files", device(), own(work_ / "job.json"), own(work_.path())});
  }

  [[nodiscard]] std::string previews() const { return work_ / "previews"; }
  [[nodiscard]] std::string dest() const { return work_ / "recovered"; }

 private:
  // The letter has to agree with the one that the constructor adds.
  [[nodiscard]] std::string device() const { return wine_ ? R"(\\.\E:)" : image_.path(); }
  // Needed for each path that the program opens itself. The test keeps using the Linux path for
  // the same file.
  [[nodiscard]] std::string own(const std::string& path) const { return wine_ ? Wine::windows_path(path) : path; }

  // Runs one mode and returns its record. An error that the program reports in result.json ends
  // the test with that text, so callers deal with results alone.
  template <class Record>
  Record run_mode(const Words& arguments) const {
    // The line of cksum holds checksum, size and path. The path is the same both times, so the two
    // lines differ only if the content of the image does.
    const std::string before = tool({"cksum", image_.path()});
    tool(wine_ ? wine_->command(Words{built_for_windows("morvane.exe")} + arguments)
               : Words{built("morvane")} + arguments);
    EXPECT_EQ(tool({"cksum", image_.path()}), before);
    const auto output = must(read_record<HelperOutput<Record>>(get_file(work_ / "result.json")));
    if (output.error) give_up(*output.error);
    return must(output.result);
  }

  // Held by reference, so the image has to outlive this object.
  const Image& image_;
  // Null stands for the Linux program.
  const Wine* wine_;
  TempFolder work_;
};

/// Their paths and contents.
const std::map<std::string, std::string> kDeleted{
    {"/Größe und Gewicht.txt", noise(70'001, 1)},
    {"/Live folder/one byte.dat", "1"},
    {"/Deleted folder/Deeper down/写真 with a name of more than one slot.jpg", jpeg_file(9000)},
};

// Leaves one living file in a folder that had another name before, and deletes three files, one of
// them together with both folders above it.
void write_and_delete_with_mtools(const Image& image) {
  image.mtools({"mmd", "::/Old name", "::/Deleted folder", "::/Deleted folder/Deeper down"});
  image.put("/Old name/alive.txt", "alive");
  // This has to come before the loop, which writes into the folder by its new name. The recovered
  // path must then show the new name, not the old one.
  image.mtools({"mren", "::/Old name", "::/Live folder"});
  for (const auto& [path, content] : kDeleted) image.put(path, content, kModified);
  image.mtools({"mdel", "::/Größe*", "::/Live folder/one*"});
  // The photo's parent folders go too, so its path has to be put together from folders that are
  // deleted themselves.
  image.mtools({"mdeltree", "::/Deleted folder"});
}

// Reaches the same state through a mounted driver, because mtools does not handle exFAT.
void write_and_delete_mounted(const Image& image) {
  const LoopMount stick(image);
  put_file(stick / "Live folder/alive.txt", "alive");
  for (const auto& [path, content] : kDeleted) {
    put_file(stick.path() + path, content);
    // Set after the content is written, as writing would change the time again.
    tool({"touch", "--date", fmt::format("@{}", kModified), stick.path() + path});
  }
  tool({"rm", "-r", stick / "Größe und Gewicht.txt", stick / "Live folder/one byte.dat", stick / "Deleted folder"});
  // The helpers read the image file itself, so what the driver still holds back has to be written
  // out first.
  stick.unmount();
}

// Runs scan, search and recovery in turn on one image and compares names, times and contents with
// kDeleted.
void expect_deleted_files_to_come_back(FsType type, std::uint64_t sector_size, const Wine* wine) {
  SCOPED_TRACE(fmt::format("{} with sectors of {} bytes", enum_text(type), sector_size));
  const Image image(type, sector_size);
  (type == FsType::ExFat ? write_and_delete_mounted : write_and_delete_with_mtools)(image);

  const Helpers helpers(image, wine);
  const ScanResult scanned = helpers.scan();
  EXPECT_EQ(scanned.scanned_bytes, scanned.free_bytes);
  // Of the three deleted files only the photo is expected to be counted by its beginning. The
  // noise and the single "1" belong to no kind.
  EXPECT_THAT(scanned.file_starts, ElementsAre(testing::Pair("Photo (JPEG)", 1)));
  const std::vector<DeletedFile> files = helpers.find();
  ASSERT_EQ(files.size(), kDeleted.size());
  for (const DeletedFile& file : files) {
    EXPECT_EQ(file.chance, Chance::Good) << file.name;
    // This text and kModified mean the same moment, so a change to one needs a change to the
    // other.
    EXPECT_EQ(file.modified, "2024-05-01 14:32") << file.name;
  }
  EXPECT_THAT(helpers.recover(files).failed, IsEmpty());
  // The keys of kDeleted are full paths, so this also checks that the folders were made again
  // below the destination. A mismatch prints the path instead of 70,001 bytes of noise.
  for (const auto& [path, content] : kDeleted) {
    EXPECT_TRUE(get_file(helpers.dest() + path) == content) << path;
    EXPECT_EQ(std::stoll(tool({"stat", "--format", "%Y", helpers.dest() + path})), kModified) << path;
  }
}

using Recovery = SandboxTest;

TEST_F(Recovery, BringsBackBytesNameFolderAndTimeOnEveryFileSystem) {
  for (const FsType type : {FsType::Fat12, FsType::Fat16, FsType::Fat32, FsType::ExFat}) {
    expect_deleted_files_to_come_back(type, 512, nullptr);
  }
  // The loop above keeps to sectors of 512 bytes; this adds one run with larger ones.
  expect_deleted_files_to_come_back(FsType::Fat12, 4096, nullptr);
}

TEST_F(Recovery, BringsBackTheSameUnderWine) {
  const Wine wine;
  for (const FsType type : {FsType::Fat12, FsType::Fat16, FsType::Fat32, FsType::ExFat}) {
    expect_deleted_files_to_come_back(type, 512, &wine);
  }
}

TEST_F(Recovery, JoinsAFragmentedExfatFileWhoseChainSurvives) {
  const Image image(FsType::ExFat);
  const std::string content = noise(20'000);
  {
    // The order of the writes makes the gap: 8,192 bytes, then a small file behind them, then the
    // remaining 11,808 bytes, which can no longer follow the first piece directly.
    const LoopMount stick(image);
    put_file(stick / "in pieces", content.substr(0, 8192));
    put_file(stick / "between", "alive");
    put_file(stick / "rest", content.substr(8192));
    // Without notrunc dd would empty the file first and lose the 8,192 bytes that are to stay in
    // place.
    tool({"dd", "if=" + stick / "rest", "of=" + stick / "in pieces", "oflag=append", "conv=notrunc"});
    stick.unmount();
  }
  // This driver clears the chain of a file that it deletes, which Windows does not: the FAT is put back afterwards.
  const std::string before = get_file(image.path());
  {
    const LoopMount stick(image);
    tool({"rm", stick / "in pieces"});
    stick.unmount();
  }
  // Only the bytes of the FAT are taken from the earlier copy. The folder entry stays deleted, so
  // the search sees a deleted file whose chain still leads to its second piece.
  const VolumeGeometry layout = must(parse_boot_sector(as_bytes(before)));
  put_file(image.path(),
           get_file(image.path())
               .replace(layout.fat_offset, layout.fat_size(), before, layout.fat_offset, layout.fat_size()));

  const Helpers helpers(image);
  const std::vector<DeletedFile> files = helpers.find();
  ASSERT_EQ(files.size(), 1);
  // One extent for each of the two pieces.
  EXPECT_EQ(files[0].extents.size(), 2);
  EXPECT_EQ(helpers.recover(files).recovered, 1);
  EXPECT_TRUE(get_file(helpers.dest() + "/in pieces") == content);
}

TEST_F(Recovery, TellsHowMuchOfAFileHasBeenOverwritten) {
  // The border lies between half and more than half: 5 of 10 clusters lost is still partial, 6 is
  // poor, and with all 10 lost the file is no longer listed.
  const std::pair<std::size_t, std::vector<Chance>> cases[] = {{5, {Chance::Partial}}, {6, {Chance::Poor}}, {10, {}}};
  for (const auto& [overwritten, expected] : cases) {
    const Image image(FsType::Fat12);
    // Made before the old file, so that the folder takes none of the clusters that are freed
    // later, and the new file's entry does not land in the slot of the deleted one in the root
    // folder.
    image.mtools({"mmd", "::/other"});
    image.put("/old.bin", noise(10 * 512, 1));
    image.mtools({"mdel", "::/old.bin"});
    image.put("/other/new.bin", noise(overwritten * 512, 2));
    std::vector<Chance> chances;
    std::ranges::transform(Helpers(image).find(), std::back_inserter(chances), &DeletedFile::chance);
    EXPECT_EQ(chances, expected) << overwritten << " of 10 clusters";
  }
}

/// Each file in "made" is named as the search should name its kind, after a number that tells equals apart.
constexpr const char* kEncoders = R"sh(
  set -e
  mkdir made word
  cjpeg -outfile photo-thumb.jpg small.ppm
  cjpeg -quality 100 -sample 1x1 -outfile photo.jpg large.ppm
  exiv2 -it photo.jpg
  mv photo.jpg made/1.jpg
  cjpeg -progressive -restart 1 -outfile made/2.jpg small.ppm
  cwebp -quiet small.ppm -o made/1.webp
  heif-enc -o made/1.heic photo-thumb.jpg
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="90" height="90"><circle r="70"/></svg>' >circle.svg
  rsvg-convert -o made/1.png circle.svg
  rsvg-convert -f pdf -o made/1.pdf circle.svg
  ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x48 made/1.mp4 made/1.mov made/1.avi
  sox -n -r 8000 made/1.wav synth 0.5 sine 440
  sqlite3 made/1.sqlite 'create table t as select zeroblob(20000)'
  echo 'a comment' | zip --archive-comment made/1.zip small.ppm
  cp circle.svg word/document.xml
  zip -r made/1.docx word
)sh";

void expect_encoded_files_to_come_back(const Wine* wine) {
  const TempFolder temp;
  // A binary PPM is a short text header followed by three bytes for each pixel, here 64 * 48 * 3 =
  // 9,216.
  put_file(temp / "small.ppm", "P6\n64 48\n255\n" + noise(64 * 48 * 3));
  put_file(temp / "large.ppm", "P6\n400 300\n255\n" + noise(400 * 300 * 3));
  tool({"env", "--chdir", temp.path(), "sh", "-c", kEncoders});
  const Image image(FsType::Fat16);
  const std::vector<std::string> names = names_in(temp / "made");
  for (const std::string& name : names) image.put("/" + name, get_file(temp / ("made/" + name)));
  // A quick format leaves the data and nothing else.
  tool({"mkfs.fat", "-F", "16", "-s", "1", image.path()});

  const Helpers helpers(image, wine);
  const std::vector<DeletedFile> files = helpers.find();
  // The loop below pairs files[i] with names[i]. It relies on the search listing the files in the
  // order in which they were put on the image.
  ASSERT_EQ(helpers.recover(files).recovered, names.size());
  // The larger photo carries a thumbnail, which exiv2 took from photo-thumb.jpg, and that is its
  // preview. The other three serve as their own preview, and kinds not named here have none.
  const std::map<std::string, std::string> preview_sources{
      {"1.jpg", "photo-thumb.jpg"}, {"2.jpg", "made/2.jpg"}, {"1.png", "made/1.png"}, {"1.webp", "made/1.webp"}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // Cuts off the one digit before the dot, so the numbers in "made" must stay below 10. If 1.avi
    // comes first, its expected name is "Recovered 0001.avi".
    EXPECT_EQ(files[i].name, fmt::format("Recovered {:04}{}", i + 1, names[i].substr(1)));
    EXPECT_TRUE(get_file(helpers.dest() + "/" + files[i].name) == get_file(temp / ("made/" + names[i])));
    // Stops at a mismatch, so that the lookup with at() below finds its key.
    ASSERT_EQ(files[i].preview.has_value(), preview_sources.contains(names[i]));
    if (!files[i].preview) continue;
    EXPECT_TRUE(get_file(helpers.previews() + "/" + *files[i].preview) ==
                get_file(temp / preview_sources.at(names[i])));
  }
}

TEST_F(Recovery, CarvesWhatRealEncodersMadeAfterAFormat) {
  expect_encoded_files_to_come_back(nullptr);
}

TEST_F(Recovery, CarvesTheSameUnderWine) {
  const Wine wine;
  expect_encoded_files_to_come_back(&wine);
}

/// Wine shows a link to a folder as Windows would, but not one to a file.
void expect_no_link_to_be_written_through(const Wine* wine) {
  const Image image(FsType::Fat12);
  image.mtools({"mmd", "::/linked"});
  const char* const paths[] = {"/first photo.jpg", "/second photo.jpg", "/linked/third photo.jpg"};
  for (const char* path : paths) image.put(path, jpeg_file(100));
  image.mtools({"mdel", "::/*.jpg", "::/linked/*.jpg"});
  const TempFolder precious;
  put_file(precious / "file", "precious");
  const Helpers helpers(image, wine);

  // First case: the folder for the previews is itself a link, and then no preview is made at all.
  tool({"ln", "-s", precious.path(), helpers.previews()});
  EXPECT_EQ(helpers.find().at(0).preview, std::nullopt);
  tool({"rm", helpers.previews()});
  tool({"mkdir", helpers.previews(), helpers.dest()});
  // Second case: the folders are real, but names in them are taken. These are hard links, so
  // writing into an existing file in place would change "precious" as well.
  tool({"ln", precious / "file", helpers.previews() + "/p1.jpg"});
  tool({"ln", precious / "file", helpers.dest() + "/first photo.jpg"});
  tool({"ln", "-s", precious.path(), helpers.dest() + "/linked"});
  if (!wine) {
    // The target of these two links does not exist. Following one would create it, which the list
    // of names at the end would show.
    tool({"ln", "-s", precious / "new", helpers.previews() + "/p2.jpg"});
    tool({"ln", "-s", precious / "new", helpers.dest() + "/second photo.jpg"});
  }

  const RecoverResult result = helpers.recover(helpers.find());
  // The first and second photo come back. The third would have to pass through the linked folder,
  // so it is reported as failed instead.
  EXPECT_EQ(result.recovered, 2);
  EXPECT_THAT(result.failed, ElementsAre(testing::StartsWith("third photo.jpg: ")));
  // The name was taken by the hard link, so the photo gets a number rather than replacing what is
  // there.
  EXPECT_EQ(get_file(helpers.dest() + "/first photo (2).jpg"), jpeg_file(100));
  EXPECT_THAT(names_in(precious.path()), ElementsAre("file"));
  EXPECT_EQ(get_file(precious / "file"), "precious");
}

TEST_F(Recovery, WritesThroughNoLink) {
  expect_no_link_to_be_written_through(nullptr);
}

TEST_F(Recovery, WritesThroughNoLinkUnderWine) {
  const Wine wine;
  expect_no_link_to_be_written_through(&wine);
}

}  // namespace
}  // namespace morvane::test
