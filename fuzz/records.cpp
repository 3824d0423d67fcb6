// Gives the input to the reader of every record.

#include "records.h"

#include "support/results.h"

namespace morvane::test {
namespace {

/// What reads as a record must survive being written and read again.
template <class Record>
void read_as(const Record& /*sample*/, const Json& json) {
  const Result<Record> record = from_json<Record>(json);
  if (!record) return;
  const std::string text = write_record(*record);
  if (write_record(must(read_record<Record>(write_record(*record, JsonLayout::Indented)))) != text) give_up(text);
}

void take_text(std::string_view text) {
  static const auto kSamples = sample_records();
  const std::optional<Json> json = Json::parse(text);
  if (json) std::apply([&](const auto&... samples) { (read_as(samples, *json), ...); }, kSamples);
}

}  // namespace
}  // namespace morvane::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvane::test::take_text(morvane::as_text({data, size}));
  return 0;
}
