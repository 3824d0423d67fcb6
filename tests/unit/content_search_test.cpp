#include <gmock/gmock.h>

#include "core/recover/carve/carver.h"
#include "support/sample_files.h"
#include "support/searched_volume.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;

std::vector<std::string> names_of(const std::vector<DeletedFile>& files) {
  std::vector<std::string> names;
  std::ranges::transform(files, std::back_inserter(names), &DeletedFile::name);
  return names;
}

TEST(ContentSearch, TellsTheKindAndTheEndOfEachFormat) {
  constexpr std::size_t kRun = 400 * 512;
  const std::string png(kPngSignature);
  const std::string mp4 = file_type_box("isom");
  const std::string large_box = big_endian(1, 4) + "mdat" + big_endian(900, 8);
  const std::pair<std::string, const char*> cases[] = {
      {jpeg_file(3000, "\xFF\xFF\xFF\x01" + exif_segment(jpeg_file(600))), "Photo (JPEG) jpg 3000"},
      {jpeg_file(kRun), "Photo (JPEG) jpg 204800"},
      {jpeg_file(kRun + 1), ""},
      {png_file(700), "Image (PNG) png 700"},
      {png + png_chunk("IDA1", 5) + png_chunk("IEND", 0), ""},
      {png + png_chunk("IEND", kRun), ""},
      {mp4 + large_box, "Video (MP4) mp4 916"},
      {mp4 + box("moov", 100) + box("mdat", kRun), "Video (MP4) mp4 116"},
      {mp4 + box("moov", 100) + big_endian(0, 4) + "mdat", "Video (MP4) mp4 116"},
      {mp4 + box("free", 100) + box("skip", 100), ""},
      {mp4 + big_endian(1, 4) + "mdat" + big_endian(-8, 8), ""},
      {file_type_box("qt  ") + box("mdat", 8), "Video (MOV) mov 24"},
      {file_type_box("qt A") + box("mdat", 8), "Video (MP4) mp4 24"},
      {file_type_box("heix") + box("meta", 8), "Photo (HEIC) heic 24"},
      {"%PDF-%%EOF\r\n more %%EOF", "PDF document pdf 12"},
      {"%PDF-%%EOF\n\r", "PDF document pdf 11"},
      {"%PDF-%%EOF \n", "PDF document pdf 10"},
      {zip_file("", "ten bytes."), "Archive (ZIP) zip 36"},
      {zip_file("ppt/ xl/ word/"), "Text document (Word) docx 40"},
      {zip_file("ppt/ xl/"), "Spreadsheet (Excel) xlsx 34"},
      {zip_file("ppt/"), "Presentation (PowerPoint) pptx 30"},
      {zip_file("mimetypeapplication/vnd.oasis"), "Document (OpenDocument) odt 55"},
      {zip_file(std::string(65'528, '.') + "word/"), "Archive (ZIP) zip 65559"},
      {zip_file("xl/") + "word/ of the next file", "Spreadsheet (Excel) xlsx 29"},
      {riff_file("AVI ", 1008), "Video (AVI) avi 1008"},
      {riff_file("WAVE", 13), "Audio (WAV) wav 13"},
      {riff_file("WEBP", kRun), "Image (WebP) webp 204800"},
      {riff_file("WEBP", kRun + 1), ""},
      {riff_file("WAVE", 12), ""},
      {riff_file("RMID", 100), ""},
      {sqlite_header(1, 3), "Database (SQLite) sqlite 196608"},
      {sqlite_header(1, 4), ""},
      {sqlite_header(4096, 0), ""},
      {"GIF89a", ""},
  };
  for (const auto& [content, expected] : cases) {
    SearchedVolume volume(FsType::Fat12, 410);
    volume.use(kFirstCluster + kRun / 512);
    volume.put(kFirstCluster, content);
    std::string found;
    for (const DeletedFile& file : volume.found()) {
      found += fmt::format("{} {} {}", file.kind, file.name.substr(file.name.find('.') + 1), file.size);
    }
    EXPECT_EQ(found, expected) << testing::PrintToString(content.substr(0, 40));
  }
}

TEST(ContentSearch, PassesOverTheClustersOfWhatItHasFound) {
  SearchedVolume volume(FsType::Fat12, 2100, 4096, 4096);
  volume.put_root(deleted_slot("NAMED.BIN", 10, 8192));
  volume.put(10, "found by name");
  volume.put(11, jpeg_file(100));
  volume.put(20, riff_file("WAVE", 10'000));
  volume.put(22, jpeg_file(100));
  volume.put(23, png_file(100));
  volume.put(30, png_file(100));
  volume.use(30);
  // Its end marker lies across the border of the first batch after the used cluster.
  volume.put(31, jpeg_file(4 * kMiB + 1));

  const FindResult result = must(volume.search());
  ASSERT_THAT(names_of(result.files),
              ElementsAre("_AMED.BIN", "Recovered 0001.wav", "Recovered 0002.png", "Recovered 0003.jpg"));
  EXPECT_EQ(
      write_record(result.files[1]),
      R"*({"id":2,"name":"Recovered 0001.wav","folder":"","size":10000,"kind":"Audio (WAV)","modified":null,)*"
      R"("modifiedUnix":null,"foundBy":"content","chance":"good","extents":[{"cluster":20,"count":3}],"preview":null})");
  EXPECT_EQ(result.files[3].size, 4 * kMiB + 1);
  EXPECT_EQ(result.free_bytes, 2099 * 4096);
  EXPECT_EQ(result.scanned_bytes, result.free_bytes);
  EXPECT_FALSE(result.cancelled || result.truncated);
  EXPECT_EQ(write_record(volume.reports.front()),
            R"({"phase":"names","scannedBytes":0,"totalBytes":8597504,"percent":0.0,"found":0})");
  EXPECT_EQ(write_record(volume.reports.back()),
            R"({"phase":"content","scannedBytes":8597504,"totalBytes":8597504,"percent":100.0,"found":4})");
}

TEST(ContentSearch, OfAFullVolumeFindsNothingAndStillEndsAtAHundredPercent) {
  SearchedVolume volume(FsType::Fat12, 1);
  volume.use(kFirstCluster);
  EXPECT_EQ(must(volume.search()).free_bytes, 0);
  EXPECT_EQ(write_record(volume.reports.back()),
            R"({"phase":"content","scannedBytes":0,"totalBytes":1,"percent":100.0,"found":0})");
}

TEST(ContentSearch, StopsAtTheLimitOfFiles) {
  SearchedVolume volume(FsType::Fat16, kMostFoundFiles + 5);
  const std::string sound = riff_file("WAVE", 20);
  for (Cluster cluster = kFirstCluster; volume.layout.holds(cluster); ++cluster) volume.put(cluster, sound);
  const FindResult result = must(volume.search());
  EXPECT_TRUE(result.truncated);
  EXPECT_EQ(result.files.back().name, "Recovered 20000.wav");
  EXPECT_EQ(result.scanned_bytes, kMostFoundFiles * 512);
}

TEST(ContentSearch, FailsOnABadSectorUnlessAFoundFileCoversIt) {
  SearchedVolume volume(FsType::Fat12, 200, 32 * kKiB);
  volume.spoil(150);
  volume.put(3, "%PDF- whose end cannot be read");
  EXPECT_EQ(failure_of(volume.search()), "Error while scanning: bad sector");
  volume.put(4, sqlite_header(32'768, 160));
  EXPECT_THAT(names_of(volume.found()), ElementsAre("Recovered 0001.sqlite"));
}

TEST(ContentSearch, ACancelStopsACarverAndKeepsNoFileThatItCutShort) {
  SearchedVolume volume(FsType::Fat12, 200, 32 * kKiB);
  volume.put(3, file_type_box("isom") + box("mdat", 5 * kMiB) + box("moov", 100));
  volume.system.intercept = [&](const Operation& next) {
    if (next.length == 4 * kMiB) volume.cancel = true;
    return next.length;
  };
  const FindResult result = must(volume.search());
  EXPECT_TRUE(result.cancelled);
  EXPECT_THAT(result.files, testing::IsEmpty());
  EXPECT_EQ(result.scanned_bytes, 32 * kKiB);
}

TEST(Carver, LooksForTheEndOfAJpegWithin128MiBAlsoAfterFillBytes) {
  constexpr std::uint64_t kCap = 128 * kMiB;
  const CancelFlag cancel = false;
  SearchedVolume made(FsType::Fat16, 4200, 32 * kKiB);
  const std::uint64_t start = made.layout.offset_of(kFirstCluster);
  std::fill(made.image.begin() + static_cast<std::ptrdiff_t>(start), made.image.end(), 0xFF);
  made.put(kFirstCluster, "\xFF\xD8");
  std::uint64_t furthest = 0;
  made.system.intercept = [&](const Operation& next) {
    furthest = std::max(furthest, next.offset);
    return next.length;
  };

  // The start of scan and the end marker after so many fill bytes; each case puts them before those of the last.
  const std::pair<std::uint64_t, std::optional<CarvedFile>> fill_and_file[] = {
      {kCap + kMiB, std::nullopt}, {kCap - 7, std::nullopt}, {kCap - 8, CarvedFile{"Photo (JPEG)", "jpg", kCap}}};
  for (const auto& [fill, file] : fill_and_file) {
    put_text(made.image, start + 2 + fill, jpeg_segment(0xDA, "") + "\xFF\xD9");
    made.system.images[made.kDevice] = made.image;
    const VolumeGeometry volume = must(open_volume(made.system, made.kDevice));
    RunReader reader(volume, cancel);
    reader.enter({kFirstCluster, volume.cluster_count});
    must(reader.batch_from(kFirstCluster, 1));
    EXPECT_EQ(Carver(reader).carve_at_cluster(start), file) << fill;
    EXPECT_LT(furthest, start + kCap) << fill;
  }
}

TEST(Carver, ReadsHostileFreeSpaceOnlyAFewTimes) {
  constexpr std::uint64_t kClusters = 2000;
  constexpr std::uint64_t kCap = 300 * kKiB;
  const CancelFlag cancel = false;
  std::vector<HostileCluster> cases = hostile_clusters(512);
  cases.push_back(interleaved_chains(512));
  for (const auto& [name, content] : cases) {
    SearchedVolume made(FsType::Fat12, kClusters);
    for (Cluster cluster = kFirstCluster; made.layout.holds(cluster); ++cluster) made.put(cluster, content);
    made.system.images[made.kDevice] = made.image;
    const VolumeGeometry volume = must(open_volume(made.system, made.kDevice));
    std::uint64_t reads = 0;
    std::uint64_t furthest = 0;
    made.system.intercept = [&](const Operation& next) {
      ++reads;
      furthest = std::max(furthest, next.offset);
      return next.length;
    };

    RunReader reader(volume, cancel);
    reader.enter({kFirstCluster, kClusters});
    Carver carver(reader, {kCap, kCap, kCap, kCap});
    for (Cluster cluster = kFirstCluster; volume.holds(cluster); ++cluster) {
      must(reader.batch_from(cluster, 16));
      ASSERT_FALSE(carver.carve_at_cluster(volume.offset_of(cluster))) << name;
      // Boxes have no cap.
      if (!name.ends_with("boxes")) {
        ASSERT_LT(furthest, volume.offset_of(cluster) + kCap) << name;
      }
    }
    EXPECT_LT(reads, 2 * kClusters) << name;
  }
}

}  // namespace
}  // namespace morvane::test
