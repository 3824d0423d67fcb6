#include <gtest/gtest.h>

#include <random>

#include "core/recover/carve/carver.h"
#include "support/sample_files.h"
#include "support/searched_volume.h"

// The carver remembers what it has seen and reads in windows. Here it must agree with a model that does neither, on
// free space full of chains that run into each other.

namespace morvane::test {
namespace {

constexpr std::size_t kCluster = 512;
constexpr std::size_t kNone = std::string_view::npos;

// Each of these takes the rest of a free run and gives the size of the file that it begins with, or 0.

std::size_t plain_jpeg(std::string_view run, std::size_t cap) {
  const ByteView bytes = as_bytes(run);
  for (std::size_t at = 2; at < cap && at + 4 <= run.size() && bytes[at] == 0xFF;) {
    const std::uint8_t marker = bytes[at + 1];
    const bool bare = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
    at += bare ? 2 : marker == 0xFF ? 1 : 2 + read_be16(bytes, at + 2);
    if (marker != 0xDA) continue;
    const std::size_t end = run.substr(0, cap).find("\xFF\xD9", at);
    return end == kNone ? 0 : end + 2;
  }
  return 0;
}

std::size_t plain_png(std::string_view run, std::size_t cap) {
  for (std::size_t at = 8; at + 12 <= std::min(cap, run.size());) {
    const std::string_view type = run.substr(at + 4, 4);
    if (!std::ranges::all_of(as_bytes(type), [](int letter) { return std::isalpha(letter) != 0; })) return 0;
    at += std::size_t{12} + read_be32(as_bytes(run), at);
    if (type == "IEND") return at <= run.size() ? at : 0;
  }
  return 0;
}

std::size_t plain_boxes(std::string_view run) {
  std::size_t at = 0;
  bool media = false;
  while (at + 8 <= run.size()) {
    const std::string_view type = run.substr(at + 4, 4);
    if (!std::ranges::all_of(as_bytes(type), [](int letter) { return letter == ' ' || std::isalnum(letter); })) break;
    std::uint64_t size = read_be32(as_bytes(run), at);
    if (size == 1) size = at + 16 <= run.size() ? read_be64(as_bytes(run), at + 8) : 0;
    if (size < 8 || size > run.size() - at) break;
    media = media || type == "mdat" || type == "moov" || type == "meta";
    at += size;
  }
  return media ? at : 0;
}

std::size_t plain_pdf(std::string_view run, std::size_t cap) {
  const std::size_t marker = run.substr(0, cap).find("%%EOF");
  if (marker == kNone) return 0;
  const std::string_view after = run.substr(marker + 5);
  return marker + 5 + (after.starts_with("\r\n") ? 2 : after.starts_with('\r') || after.starts_with('\n') ? 1 : 0);
}

std::size_t plain_zip(std::string_view run, std::size_t cap) {
  const std::size_t record = run.substr(0, cap).find("PK\x05\x06");
  if (record == kNone || record + 22 > run.size()) return 0;
  const std::size_t size = record + 22 + read_le16(as_bytes(run), record + 20);
  return size <= run.size() ? size : 0;
}

std::size_t plain_size(std::string_view run, const CarveLimits& limits) {
  if (run.starts_with("\xFF\xD8\xFF")) return plain_jpeg(run, limits.jpeg);
  if (run.starts_with(kPngSignature)) return plain_png(run, limits.png);
  if (run.substr(4, 4) == "ftyp") return plain_boxes(run);
  if (run.starts_with("%PDF-")) return plain_pdf(run, limits.pdf);
  if (run.starts_with("PK\x03\x04")) return plain_zip(run, limits.zip);
  return 0;
}

enum class Format { Jpeg, Png, Boxes, PdfAndZip };

/// Free space in which most clusters start a file of one format, and each link leads to one of the next few.
class Tangle {
 public:
  Tangle(Format format, unsigned seed, std::size_t size) : format_(format), random_(seed), bytes_(size, '.') {
    rarity_ = std::size_t{4} << below(8);
    const std::size_t reach = 1 + below(2) * below(60);
    std::vector<std::size_t> links;
    for (std::size_t cluster = 0; cluster < size; cluster += kCluster) {
      if (below(4) > 0) links.push_back(cluster + put_start(cluster));
      for (std::size_t at = 40 + below(600); at < kCluster - 40; at += 20 + below(600)) links.push_back(cluster + at);
    }
    links.insert(links.end(), reach, size + below(2));
    for (std::size_t i = 0; i + reach < links.size(); ++i) put_link(links[i], links[i + 1 + below(reach)] - links[i]);

    const char* const ends[] = {"\xFF\xD9", "%%EOF", "%%EOF\r\n", "%%EOF\n\r", "PK\x05\x06"};
    for (std::size_t count = below(40); count > 0; --count) {
      // Half of them lie across the border of two clusters, where reads begin and end.
      put(below(2) == 0 ? below(size) : (1 + below(size / kCluster)) * kCluster - below(24),
          ends[below(std::size(ends))]);
    }
    bytes_.resize(size);
  }

  [[nodiscard]] const std::string& bytes() const { return bytes_; }
  std::size_t below(std::size_t end) { return random_() % end; }

 private:
  void put(std::size_t at, std::string_view text) { bytes_.replace(at, text.size(), text); }

  /// Gives the offset of its first link.
  std::size_t put_start(std::size_t at) {
    const std::string_view starts[] = {"\xFF\xD8", kPngSignature, "", below(2) == 0 ? "%PDF-" : "PK\x03\x04"};
    put(at, starts[std::to_underlying(format_)]);
    return starts[std::to_underlying(format_)].size();
  }

  void put_link(std::size_t at, std::size_t length) {
    const bool is_goal = below(rarity_) == 0;
    if (below(4 * rarity_) == 0 || length < 16) return;
    if (format_ == Format::Jpeg) {
      std::string lead = below(4) == 0 ? "\xFF\xD0" : "";
      if (below(4) == 0) lead.append(below(std::min<std::size_t>(length - 8, 14)), '\xFF');
      put(at, lead + (is_goal ? "\xFF\xDA" : "\xFF\xE0") + big_endian(length - lead.size() - 2, 2));
      if (below(30) == 0) put(at, std::string(length, '\xFF'));
    } else if (format_ == Format::Png) {
      put(at, big_endian(length - 12, 4) + (is_goal ? "IEND" : "IDAT"));
    } else if (format_ == Format::Boxes) {
      const std::string type = at % kCluster == 0 ? "ftyp" : is_goal ? "moov" : "fr3 ";
      put(at, below(4) == 0 ? big_endian(1, 4) + type + big_endian(length, 8) : big_endian(length, 4) + type);
    }
  }

  Format format_;
  std::mt19937 random_;
  std::string bytes_;
  std::size_t rarity_ = 0;
};

TEST(Carver, AgreesWithAPlainModelOnTangledFreeSpace) {
  constexpr std::size_t kClusters = 200;
  const CancelFlag cancel = false;
  MadeVolume made(FsType::Fat12, kClusters);
  TestSystem system;
  for (const Format format : {Format::Jpeg, Format::Png, Format::Boxes, Format::PdfAndZip}) {
    std::size_t files = 0;
    for (unsigned seed = 0; seed < 200; ++seed) {
      Tangle tangle(format, seed, kClusters * kCluster);
      made.put(kFirstCluster, tangle.bytes());
      system.images["volume"] = made.image;
      const VolumeGeometry volume = must(open_volume(system, "volume"));
      const std::size_t cap = kCluster + tangle.below(2) * tangle.below(100'000) + tangle.below(20'000);
      const CarveLimits limits{cap, cap, cap, cap, std::size_t{4} << tangle.below(16)};
      RunReader reader(volume, cancel);
      Carver carver(reader, limits);

      for (std::size_t index = 0, run_end = 0; index < kClusters;) {
        if (index == run_end) run_end = std::min(kClusters, index + 1 + tangle.below(2 * kClusters));
        const Extent rest{kFirstCluster + index, run_end - index};
        reader.enter(rest);
        must(reader.batch_from(rest.cluster, 1 + tangle.below(20)));
        const std::size_t size = carver.carve_at_cluster(volume.offset_of(rest.cluster)).value_or(CarvedFile{}).size;
        ASSERT_EQ(size,
                  plain_size(std::string_view(tangle.bytes()).substr(index * kCluster, rest.count * kCluster), limits))
            << "format " << std::to_underlying(format) << ", seed " << seed << ", cluster " << index;
        files += size > 0 ? 1 : 0;
        index += std::max<std::size_t>(divide_up(size, kCluster), 1);
      }
    }
    EXPECT_GT(files, 200) << "too few files of format " << std::to_underlying(format) << " to tell anything";
  }
}

}  // namespace
}  // namespace morvane::test
