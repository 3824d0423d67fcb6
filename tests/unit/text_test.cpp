#include "base/text.h"

#include <gtest/gtest.h>

#include "base/base64.h"

namespace morvane::test {
namespace {

TEST(Text, WhatIsNotUtf8BecomesReplacementCharacters) {
  const std::pair<std::string_view, std::string_view> cases[] = {{"aü€😀", "aü€😀"},
                                                                 {"a\xFFz", "a�z"},
                                                                 {"\xE2\x82z", "�z"},
                                                                 {"\xF0\x9F\x98", "�"},
                                                                 {"\xC0\xAF", "��"} /* overlong */,
                                                                 {"\xED\xA0\x80", "���"} /* surrogate */,
                                                                 {"\xF4\x90\x80\x80", "����"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(to_valid_utf8(bytes), text);
}

TEST(Text, Utf16RoundTripsAndALoneSurrogateSurvivesOnlyInAPath) {
  EXPECT_EQ(utf8_to_utf16("aü€😀"), u"aü€😀");
  EXPECT_EQ(utf16_to_utf8(u"aü€😀"), "aü€😀");

  const std::u16string broken{u'a', 0xD83D, u'b', 0xDE00};
  EXPECT_EQ(utf16_to_utf8(broken), "a�b�");
  EXPECT_EQ(utf8_to_utf16(utf16_to_utf8(broken, LoneSurrogates::Keep), LoneSurrogates::Keep), broken);
}

TEST(Text, TrimTakesUnicodeWhiteSpace) {
  EXPECT_EQ(trim("\u3000\u00A0 a b\u0085\u2003\r\n"), "a b");
  EXPECT_EQ(trim_end(" à "), " à");  // The last byte of "à" is that of the no-break space.
  EXPECT_EQ(trim(" \t "), "");
  EXPECT_EQ(trim("\u200B"), "\u200B");
}

TEST(Base64, IsPaddedAndStrict) {
  EXPECT_EQ(encode_base64(as_bytes("\xFB\xFF")), "+/8=");
  EXPECT_EQ(encode_base64({}), "");
  EXPECT_EQ(decode_base64("+/8="), Bytes({0xFB, 0xFF}));
  for (const char* broken : {"+/8", "+/8=x", "-_8="}) EXPECT_EQ(decode_base64(broken), std::nullopt) << broken;
}

}  // namespace
}  // namespace morvane::test
