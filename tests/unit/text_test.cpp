#include "base/text.h"

#include <gtest/gtest.h>

#include "base/base64.h"
#ifdef _WIN32
#include "platform/windows/win32.h"
#endif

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

  // Each unit that is not half of a pair is one character for people, and the whole name in a path.
  const std::pair<std::u16string, std::string_view> cases[] = {{{u'a', 0xD83D, u'b', 0xDE00}, "a�b�"},
                                                               {{0xD800}, "�"},
                                                               {{0xDE00, 0xD83D}, "��"},
                                                               {{0xD83D, 0xD83D, 0xDE00}, "�😀"}};
  for (const auto& [units, text] : cases) {
    EXPECT_EQ(utf16_to_utf8(units), text);
    EXPECT_EQ(utf8_to_utf16(utf16_to_utf8(units, LoneSurrogates::Keep), LoneSurrogates::Keep), units);
#ifdef _WIN32
    // What a volume label or any other text from Windows becomes.
    const std::wstring wide(units.begin(), units.end());
    EXPECT_EQ(platform::from_wide(wide, LoneSurrogates::Replace), text);
    EXPECT_EQ(platform::to_wide(platform::from_wide(wide)), wide);
#endif
  }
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
