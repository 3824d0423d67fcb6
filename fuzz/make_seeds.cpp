// Writes small valid inputs for each target into the folder of its name, below the folder given.

#include "core/volume/directory.h"
#include "records.h"
#include "support/files.h"
#include "support/made_volume.h"
#include "support/sample_files.h"

namespace morvane::test {
namespace {

constexpr Cluster kLiveFolder = 4;
constexpr Cluster kDeletedFolder = 5;
constexpr Cluster kNamedPhoto = 6;
constexpr Cluster kFirstCarved = 9;
constexpr Cluster kEnd = 22;

/// A slot with a piece of a long name, for the short name "?HOTO   JPG".
std::string long_name_slot() {
  std::uint8_t checksum = 0;
  for (const std::uint8_t byte : as_bytes("PHOTO   JPG"))
    checksum = static_cast<std::uint8_t>(std::rotr(checksum, 1) + byte);
  return fat_slot({"\xE5n\0u\0l\0.\0a\0", 11}, kFatLongNameAttributes, 0, 0).replace(13, 1, big_endian(checksum, 1));
}

void put_directories(MadeVolume& volume) {
  const bool is_exfat = volume.layout.type == FsType::ExFat;
  const auto folder = [&](Cluster first, bool deleted) {
    return is_exfat ? exfat_slots({u"DCIM", first, 512, true, deleted})
                    : fat_slot(deleted ? "\xE5OLDER     " : "DCIM       ", kDirectoryAttribute, first, 0);
  };
  const std::string photo = is_exfat ? exfat_slots({u"nul.jpg", kNamedPhoto, 900, false, true, false})
                                     : long_name_slot() + fat_slot("\xE5HOTO   JPG", 0, kNamedPhoto, 900);
  put_text(volume.image, volume.root_offset() + (is_exfat ? kSlotSize : 0), folder(kLiveFolder, false) + photo);
  volume.use(kLiveFolder);
  volume.put(kLiveFolder, folder(kDeletedFolder, true));
  volume.put(kDeletedFolder, photo + photo);
  volume.put(kNamedPhoto, jpeg_file(900));
  if (is_exfat) put_le(volume.image, volume.layout.fat_offset + 4 * kNamedPhoto, 4, kNamedPhoto + 2);
}

std::string small_volume(FsType type) {
  // FAT16 is told by its many clusters. Those that are in use need not be in the image.
  MadeVolume volume(type, type == FsType::Fat16 ? 4085 : kEnd - kFirstCluster);
  for (Cluster cluster = kEnd; volume.layout.holds(cluster); ++cluster) volume.use(cluster);
  put_directories(volume);
  Cluster next = kFirstCarved;
  for (const std::string& file : {jpeg_file(700, "\xFF\xFF" + exif_segment(jpeg_file(510))), png_file(600),
                                  file_type_box("heic") + box("meta", 600), std::string("%PDF-1.4 some text %%EOF\r\n"),
                                  zip_file("word/", "comment"), riff_file("WEBP", 40), sqlite_header(512, 1),
                                  std::string("GIF89a"), std::string(40, 'a')}) {
    volume.put(next, file);
    next += divide_up(file.size(), volume.layout.cluster_size);
  }
  return std::string(as_text(volume.image).substr(0, volume.layout.offset_of(kEnd)));
}

/// Only a large photo is looked at for its thumbnail. The image ends after the first cluster of this one.
std::string volume_with_a_large_photo() {
  MadeVolume volume(FsType::Fat32, 102, 4 * kKiB);
  volume.put(kFirstCluster, fat_slot("\xE5HOTO   JPG", 0, 3, 410'000));
  volume.put(3, jpeg_file(1000, exif_segment(jpeg_file(510))));
  for (Cluster cluster = 60; volume.layout.holds(cluster); ++cluster) volume.use(cluster);
  return std::string(as_text(volume.image).substr(0, volume.layout.offset_of(4)));
}

void make_seeds(const std::string& folder) {
  for (const FsType type : {FsType::Fat12, FsType::Fat16, FsType::Fat32, FsType::ExFat}) {
    put_file(fmt::format("{}/volume/{}", folder, enum_text(type)), small_volume(type));
  }
  put_file(folder + "/volume/large-photo", volume_with_a_large_photo());

  int number = 0;
  const auto put_record = [&](const auto& record) {
    put_file(fmt::format("{}/records/{}.json", folder, ++number), write_record(record));
  };
  std::apply([&](const auto&... records) { (put_record(records), ...); }, sample_records());
}

}  // namespace
}  // namespace morvane::test

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  morvane::test::make_seeds(argv[1]);
}
