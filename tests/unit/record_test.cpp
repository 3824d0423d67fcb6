#include "base/record.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/results.h"

namespace morvane::test {
namespace {

enum class Shade { Light, Dark };

constexpr auto enum_texts(Shade /*unused*/) {
  return std::array{"light", "dark"};
}

struct Sample {
  std::uint32_t id = 0;
  std::optional<std::int64_t> when;
  double share = 0;
  std::vector<Shade> shades;

  static constexpr auto fields() {
    return std::tuple{field("id", &Sample::id), field("when", &Sample::when), field("share", &Sample::share),
                      field("shades", &Sample::shades)};
  }
};

TEST(Json, WritesNumbersAndTextsExactly) {
  const std::pair<Json, std::string_view> cases[] = {
      {100.0, "100.0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {std::nan(""), "null"},
      {UINT64_MAX, "18446744073709551615"},
      {-60, "-60"},
      {"\"\\\n\x01/ü\xFF", R"("\"\\\n\u0001/ü�")"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(value.dump(), text);
}

TEST(Records, AcceptAnyOrderUnknownKeysAndTheArrayForm) {
  constexpr std::string_view kFull = R"({"id":4294967295,"when":-60,"share":3.0,"shades":["dark"]})";
  const std::pair<std::string_view, std::string_view> cases[] = {
      {kFull, kFull},
      {R"( {"shades":["dark"],"x":{"a":1,"a":[2]},"share":3,"when":-60,"id":4294967295} )", kFull},
      {R"([4294967295,-60,3e0,["dark"]])", kFull},
      {R"({"id":0,"share":0,"shades":[]})", R"({"id":0,"when":null,"share":0.0,"shades":[]})"},
  };
  for (const auto& [text, written] : cases) EXPECT_EQ(write_record(must(read_record<Sample>(text))), written);
}

TEST(Records, AreReadWholeOrNotAtAll) {
  const std::string cases[] = {
      "",
      "null",
      R"({"share":0,"shades":[]})",
      R"({"id":1,"id":1,"share":0,"shades":[]})",
      R"({"id":1,"share":0,"shades":[])",
      R"([null,null,0,[]])",
      R"([4294967296,null,0,[]])",
      R"([-1,null,0,[]])",
      R"([1.0,null,0,[]])",
      R"(["1",null,0,[]])",
      R"([1,9223372036854775808,0,[]])",
      R"([1,null,"0",[]])",
      R"([1,null,0,["Dark"]])",
      R"([1,null,0])",
      R"([1,null,0,[],0])",
      R"([1,null,0,[]] x)",
      std::string("[1,null,0,[]]\0x", 15),
      "\xEF\xBB\xBF[1,null,0,[]]",
      std::string(1'000'000, '['),
  };
  ASSERT_TRUE(read_record<Sample>("[1,null,0,[]]"));
  for (const std::string& text : cases) EXPECT_FALSE(read_record<Sample>(text)) << text.substr(0, 60);
}

}  // namespace
}  // namespace morvane::test
