#include <gmock/gmock.h>

#include "app/jobs/find_job.h"
#include "support/sample_files.h"
#include "support/searched_volume.h"

namespace morvane::test {
namespace {

constexpr std::size_t kLargestWhole = 409'600;

TEST(Previews, AreTheSmallImageItselfOrTheThumbnailOfALargePhoto) {
  struct Case {
    std::string content;
    std::optional<std::string> name;
    /// Empty for the whole content.
    std::string image;
  };
  const std::string thumbnail = jpeg_file(501, exif_segment(jpeg_file(20)));
  const std::string exif = exif_segment(thumbnail + "filler");
  const std::string long_segment = jpeg_segment(0xE2, std::string(65'500, '.'));
  const auto large = [](const std::string& segments) { return jpeg_file(kLargestWhole + 1, segments); };
  const Case cases[] = {
      {jpeg_file(kLargestWhole, exif), "p1.jpg"},
      {large(jpeg_segment(0xE1, "XMP" + jpeg_file(600)) + exif), "p1.jpg", thumbnail},
      {large(long_segment + long_segment + long_segment + exif), "p1.jpg", thumbnail},
      {large(exif_segment(jpeg_file(500)))},
      {large(exif_segment("no image") + exif)},
      {large(jpeg_segment(0xDA, "") + exif)},
      {large(long_segment + long_segment + long_segment + long_segment + exif)},
      {png_file(kLargestWhole), "p1.png"},
      {png_file(kLargestWhole + 1)},
      {"GIF8", "p1.gif"},
      {riff_file("WEBP", 100), "p1.webp"},
      {riff_file("WAVE", 100)},
      {"\xFF\xD8\xFF", "p1.jpg"},
      {"\x89PN"},
  };
  for (const auto& [content, name, image] : cases) {
    SCOPED_TRACE(testing::PrintToString(content.substr(0, 40)));
    SearchedVolume volume(FsType::Fat12, 110, 4096);
    volume.put_root(deleted_slot("ANY.DAT", 2, content.size()));
    volume.put(2, content + "G");
    EXPECT_EQ(volume.found().at(0).preview, name);
    EXPECT_EQ(names_in(volume.previews.path()).size(), name ? 1 : 0);
    if (name) {
      EXPECT_TRUE(get_file(volume.previews / *name) == (image.empty() ? content : image));
    }
  }
}

TEST(Previews, EndAtTheirNumberOrTheirBytesAndCountOnlyThoseWritten) {
  for (const auto& [size, count] : {std::pair<std::size_t, std::size_t>{100, 400}, {kLargestWhole, 103}}) {
    SearchedVolume volume(FsType::Fat12, 120, 4096);
    std::string slots = deleted_slot("POOR.PNG", 110, 3 * 4096);
    for (int i = 0; i < 410; ++i) slots += deleted_slot("A.PNG", 2, size);
    volume.put_root(slots);
    volume.put(2, png_file(size));
    volume.put(110, png_file(100));
    volume.use(111);
    volume.use(112);
    must(platform::create_folders(volume.previews / "p2.png"));

    const std::vector<DeletedFile> files = volume.found();
    for (const DeletedFile& file : files) {
      ASSERT_EQ(file.preview.has_value(), file.id > 2 && file.id <= 2 + count) << file.id << " of " << size << " bytes";
    }
  }
}

TEST(Previews, BecomeDataUrlsOnlyUnderAPlainNameWithAnExtension) {
  const TempFolder temp;
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"a.png", "data:image/png;base64,aGk="},
      {"a.webp", "data:image/webp;base64,aGk="},
      {"a.gif", "data:image/gif;base64,aGk="},
      {"b.PNG", "data:image/jpeg;base64,aGk="},
      {"bare", std::nullopt},
      {".png", std::nullopt},
      {"../secret.png", std::nullopt},
      {"below/a.png", std::nullopt},
  };
  for (const auto& [name, url] : cases)
    put_file(temp / (name.starts_with("../") ? name.substr(3) : "previews/" + name), "hi");
  const platform::Folder folder = must(platform::Folder::open(temp / "previews", platform::Links::Refuse));
  for (const auto& [name, url] : cases) EXPECT_EQ(preview_data_url(folder, name), url) << name;
  EXPECT_EQ(preview_data_url(folder, temp / "secret.png"), std::nullopt);
  EXPECT_EQ(preview_data_url(folder, "missing.png"), std::nullopt);
}

}  // namespace
}  // namespace morvane::test
