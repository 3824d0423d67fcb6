#include "platform/windows_rules.h"

#include <gtest/gtest.h>

namespace morvane::test {
namespace {

using namespace platform;

TEST(WindowsRules, ADevicePathNeedsADriveLetter) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {R"(f:\)", R"(\\.\F:)"}, {R"(\\?\\\?\e:\folder)", R"(\\.\E:)"}, {"e", {}}, {R"(1:\)", {}}, {R"(\\host\c$)", {}}};
  for (const auto& [path, device] : cases) EXPECT_EQ(drive_device_path(path), device) << path;
}

TEST(WindowsRules, ArgumentsAreQuotedOnlyWhereTheyMustBe) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"", R"("")"},
      {R"(\\.\E:)", R"(\\.\E:)"},
      {R"(E:\)", R"(E:\)"},
      {"a\nb", "a\nb"},
      {"a\tb", "\"a\tb\""},
      {R"(a"b)", R"("a\"b")"},
      {R"(a\\"b)", R"("a\\\\\"b")"},
      {R"(C:\my dir\)", R"("C:\my dir\\")"},
  };
  for (const auto& [argument, quoted] : cases) EXPECT_EQ(join_command_line({argument}), quoted);
}

TEST(WindowsRules, NoQuoteOfAnyShapeEndsAPowerShellText) {
  EXPECT_EQ(quote_powershell("a'b‘c’d‚e‛f\"$x“"), "'a''b‘‘c’’d‚‚e‛‛f\"$x“'");
}

TEST(WindowsRules, AScriptTravelsAsUtf16InBase64) {
  EXPECT_EQ(encode_powershell_command("abc"), "YQBiAGMA");
  EXPECT_EQ(encode_powershell_command("😀"), "PdgA3g==");
}

}  // namespace
}  // namespace morvane::test
