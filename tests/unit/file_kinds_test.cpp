#include "core/scan/file_kinds.h"

#include <gtest/gtest.h>

namespace morvane::test {
namespace {

using namespace std::string_literals;

TEST(FileKinds, ANameIsLabelledByItsWholeLastExtension) {
  const std::pair<std::string_view, std::string_view> cases[] = {{"IMG_0001.JPG", "Photo (JPEG)"},
                                                                 {"backup.tar.gz", "Archive"},
                                                                 {"Budget.Numbers", "Spreadsheet"},
                                                                 {"README", "File"},
                                                                 {"ends.", "File"},
                                                                 {".profile", "File (.profile)"},
                                                                 {"a.jp", "File (.jp)"},
                                                                 {"data.BÄN", "File (.bÄn)"}};
  for (const auto& [name, label] : cases) EXPECT_EQ(kind_label_by_extension(name), label) << name;
}

TEST(FileKinds, ContentIsLabelledOnlyByAWholeSignature) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"\xFF\xD8\xFF", "Photo (JPEG)"},
      {"\x89PNG\r\n\x1A\n", "Image (PNG)"},
      {"GIF87a", "Image (GIF)"},
      {"....ftypmsf1", "Photo (HEIC)"},
      {"RIFFftypisom", "Video (MP4/MOV)"},
      {"MM\0*"s, "Photo (TIFF/RAW)"},
      {"%PDF-", "PDF document"},
      {"PK\3\4", "Office document / ZIP"},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "Office document (old format)"},
      {"{\\rtf", "Text document (RTF)"},
      {"SQLite format 3\0"s, "Database (SQLite)"},
      {"7z\xBC\xAF\x27\x1C", "Archive (RAR/7z)"},
      {"ID3", "Audio (MP3)"},
      {"RIFF", "Audio/Video (WAV/AVI/WebP)"},
  };
  for (const auto& [content, label] : cases) {
    EXPECT_EQ(kind_label_by_header(as_bytes(content)), label);
    EXPECT_NE(kind_label_by_header(as_bytes(content).first(content.size() - 1)), label);
  }
}

TEST(FileKinds, ANameAgreesWithItsOwnKindOfContent) {
  const std::tuple<std::string_view, std::string_view, bool> cases[] = {
      {"a.jpg", "\xFF\xD8\xFF", true}, {"a.mov", "....ftypqt  ", true}, {"a.dat", "%PDF-", true},
      {"a.doc", "%PDF-", true},        {"a.mp3", "ID3", true},          {"a.wav", "RIFF", true},
      {"a.avi", "RIFF", true},         {"a.webp", "RIFF", true},        {"a.jpg", "GIF89a", false},
      {"a.pdf", "PK\3\4", false},      {"a.avi", "ID3", false},         {"a.txt", "RIFF", false}};
  for (const auto& [name, content, agree] : cases) {
    EXPECT_EQ(labels_agree(kind_label_by_extension(name), kind_label_by_header(as_bytes(content)).value()), agree)
        << name << " holding " << content;
  }
}

TEST(Clusters, AreEmptyWhenAllZerosOrAllOnes) {
  const std::pair<std::string, bool> cases[] = {{std::string(512, '\0'), true},
                                                {std::string(512, '\xFF'), true},
                                                {std::string(512, ' '), false},
                                                {std::string(511, '\0') + '\1', false}};
  for (const auto& [cluster, empty] : cases) EXPECT_EQ(cluster_is_empty(as_bytes(cluster)), empty);
}

TEST(Clusters, AreTextByTheShareOfPrintableBytesInTheirFirstKiB) {
  const auto letters = [](std::size_t count) { return std::string(count, 'a'); };
  const std::pair<std::string, bool> cases[] = {
      {letters(15), false},
      {letters(13) + "\t\r\n", true},
      {letters(1024) + "\0\1\2"s, true},
      {letters(20) + '\0' + letters(1), false},
      {letters(850) + std::string(150, '\xC3'), true},
      {letters(849) + std::string(151, '\xC3'), false},
      {letters(85) + std::string(13, '\xC3') + "\1\x7F", true},
      {letters(85) + std::string(12, '\xC3') + "\1\1\x7F", false},
  };
  for (auto [cluster, is_text] : cases) {
    cluster.resize(4096);
    EXPECT_EQ(looks_like_text(as_bytes(cluster)), is_text) << cluster.find('\0');
  }
}

}  // namespace
}  // namespace morvane::test
