/*
 * Checks the fontconfig rules that interface_font_rules writes, mostly by loading them into a
 * separate configuration and asking fontconfig for its answer. answer_for puts such a question and
 * returns an Answer, which the tests compare with the one that the machine's own configuration,
 * passed as null, gives. The fixture first looks for a present family that can be told apart from
 * sans-serif. The last test needs no such family: it calls use_interface_font_rules and looks at
 * the file written and at FONTCONFIG_FILE, which belongs to the whole process and is therefore put
 * back.
 */
#include "frame/linux/interface_fonts.h"

#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "base/scope_exit.h"
#include "support/files.h"

namespace morvane::test {
namespace {

using frame::interface_font_rules;
using frame::use_interface_font_rules;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

/// Fontconfig's own file, which it finds by this name.
constexpr const char* kSystemConfiguration = "fonts.conf";

// A unique_ptr skips its deleter when it holds null, so FcConfigDestroy runs only for a
// configuration that was really created.
struct ConfigurationRelease {
  void operator()(FcConfig* configuration) const { FcConfigDestroy(configuration); }
};
using Configuration = std::unique_ptr<FcConfig, ConfigurationRelease>;

// Loads XML text into a new configuration without making it the current one, so that null in
// answer_for goes on meaning the machine's own. Text that doesn't parse fails the test and is
// printed, but the configuration is still returned and the test runs on.
Configuration load_configuration(const std::string& text) {
  Configuration configuration(FcConfigCreate());
  EXPECT_TRUE(
      FcConfigParseAndLoadFromMemory(configuration.get(), reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue))
      << text;
  // Parsing only gathers rules and font folders. The set of fonts that FcFontMatch picks from
  // comes into being here.
  FcConfigBuildFonts(configuration.get());
  return configuration;
}

/// What fontconfig gives WebKit for a request for `family`: the first family after the configuration's rules, which
/// WebKit compares with the font's own, and the font.
struct Answer {
  // Takes part in the comparison below, so a missing family equals a present one only once the
  // rules have replaced its name.
  std::string first_family;
  std::string font_family;
  // Tells fonts of one family apart, such as regular and bold. Empty if nothing matched.
  std::string file;
  bool operator==(const Answer&) const = default;
};

// Reads the value at index 0, the first of a possible list, and gives an empty string for a null
// pattern or an absent value. The text belongs to the pattern, so it is copied before answer_for
// destroys that.
std::string string_of(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  return pattern && FcPatternGetString(pattern, object, 0, &value) == FcResultMatch
             ? reinterpret_cast<const char*>(value)
             : "";
}

// Builds a request, lets the configuration rewrite it and matches a font. Fontconfig has a weight
// scale of its own, hence the conversion: CSS 400 becomes 80 and 700 becomes 200.
Answer answer_for(FcConfig* configuration, const std::string& family, int css_weight = 400,
                  int slant = FC_SLANT_ROMAN) {
  FcPattern* pattern = FcPatternCreate();
  const ScopeExit destroy([&] { FcPatternDestroy(pattern); });
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(css_weight));
  FcPatternAddInteger(pattern, FC_SLANT, slant);
  // FcFontMatch expects both substitutions to have run. The configuration's rules come first, as
  // the defaults only fill in what is still unset.
  FcConfigSubstitute(configuration, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result{};
  FcPattern* font = FcFontMatch(configuration, pattern, &result);
  // The match is a pattern of its own that the caller has to free. Both guards run after the
  // returned strings have been copied.
  const ScopeExit destroy_font([&] { FcPatternDestroy(font); });
  return {string_of(pattern, FC_FAMILY), string_of(font, FC_FAMILY), string_of(font, FC_FILE)};
}

/// WebKit takes the font for a family that is not generic only where its family is the one asked for in the end.
bool taken_by_webkit(const Answer& answer) {
  return !answer.file.empty() && answer.first_family == answer.font_family;
}

class InterfaceFonts : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_THAT(mono_, Not(IsEmpty()));
    // If both led to the same font, a rule that points at the wrong place in the stack would go
    // unnoticed.
    ASSERT_NE(answer_for(nullptr, mono_), answer_for(nullptr, "sans-serif")) << "the two fonts can't be told apart";
  }

  /// A family that this machine has, and whose font is not that of sans-serif.
  const std::string mono_ = answer_for(nullptr, "monospace").font_family;
};

TEST_F(InterfaceFonts, MissingFamiliesUpToTheFirstPresentOneAreThatOne) {
  // The characters that XML reserves have to be escaped in the rules. Written as they are, they
  // would make load_configuration fail.
  const std::string odd = "Morvane & <\"Missing'>";
  const std::vector<std::string> stack = {"Morvane Missing", odd, mono_, "Morvane Later", "sans-serif"};
  const std::string rules = interface_font_rules(nullptr, stack, kSystemConfiguration);
  const Configuration configuration = load_configuration(rules);

  const Answer present = answer_for(nullptr, mono_);
  // The expected answer has to be one that WebKit accepts, or being equal to it would prove
  // nothing.
  ASSERT_TRUE(taken_by_webkit(present));
  for (const std::string& family : {stack[0], odd})
    EXPECT_EQ(answer_for(configuration.get(), family), present) << family;
  // What comes after the first family present is never asked for first, and stays as it was.
  for (const std::string& family : {mono_, std::string("Morvane Later"), std::string("sans-serif")})
    EXPECT_EQ(answer_for(configuration.get(), family), answer_for(nullptr, family)) << family;
  EXPECT_THAT(rules, Not(HasSubstr("Morvane Later")));
}

TEST_F(InterfaceFonts, WithoutAnyFamilyPresentTheGenericOnesFontIsTakenAtOnce) {
  const Configuration configuration =
      load_configuration(interface_font_rules(nullptr, {"Morvane Missing", "sans-serif"}, kSystemConfiguration));
  // Shows that the rules are needed: without them, the font found bears another name than the one
  // asked for.
  EXPECT_FALSE(taken_by_webkit(answer_for(nullptr, "Morvane Missing")));
  // Ten requests, two slants by five weights, show that the rules replace the family and don't pin
  // one font: bold must still lead to the file that sans-serif has for bold.
  for (const int slant : {FC_SLANT_ROMAN, FC_SLANT_ITALIC}) {
    for (const int weight : {100, 400, 600, 700, 900}) {
      const Answer answer = answer_for(configuration.get(), "Morvane Missing", weight, slant);
      EXPECT_TRUE(taken_by_webkit(answer)) << weight << " " << slant;
      EXPECT_EQ(answer.file, answer_for(nullptr, "sans-serif", weight, slant).file) << weight << " " << slant;
    }
  }
}

// Here sans-serif is one family up to semibold and mono_ from bold on: CSS 700 becomes 200, which
// meets the test for bold, while 400 becomes 80 and doesn't. No single name fits both, so no rules
// are written.
TEST_F(InterfaceFonts, AGenericFamilyWhoseFontsHaveSeveralFamiliesStandsForNone) {
  const Configuration bold_apart = load_configuration(fmt::format(
      R"(<fontconfig>
  <include>{}</include>
  <match target="pattern">
    <test name="family"><string>sans-serif</string></test>
    <test name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="family" mode="prepend" binding="strong"><string>{}</string></edit>
  </match>
</fontconfig>)",
      kSystemConfiguration, mono_));
  ASSERT_NE(answer_for(bold_apart.get(), "sans-serif", 700).font_family,
            answer_for(bold_apart.get(), "sans-serif", 400).font_family);
  EXPECT_EQ(interface_font_rules(bold_apart.get(), {"Morvane Missing", "sans-serif"}, kSystemConfiguration), "");
}

// The three stacks are one that starts with a present family, one with just the generic family,
// and an empty one.
TEST_F(InterfaceFonts, NothingIsWrittenWhereTheFirstFamilyIsPresent) {
  for (const std::vector<std::string>& stack :
       std::vector<std::vector<std::string>>{{mono_, "Morvane Missing", "sans-serif"}, {"sans-serif"}, {}}) {
    EXPECT_EQ(interface_font_rules(nullptr, stack, kSystemConfiguration), "")
        << fmt::format("{}", fmt::join(stack, ", "));
  }
}

// The first alias binds mono_ as strongly as the name itself, so Morvane Alias counts as present
// although it is only an alias. The second merely offers mono_ as a default. Both names before the
// alias are therefore sent on to it, and it gets no rule itself.
TEST_F(InterfaceFonts, AFamilyThatTheConfigurationTakesAsGoodAsAnotherIsNotOverridden) {
  const Configuration aliased = load_configuration(fmt::format(
      R"(<fontconfig>
  <alias binding="same"><family>Morvane Alias</family><accept><family>{0}</family></accept></alias>
  <alias><family>Morvane Fallback</family><default><family>{0}</family></default></alias>
  <include>{1}</include>
</fontconfig>)",
      mono_, kSystemConfiguration));
  const std::string rules = interface_font_rules(
      aliased.get(), {"Morvane Missing", "Morvane Fallback", "Morvane Alias", "Morvane Later", "sans-serif"},
      kSystemConfiguration);
  // What a family only falls back on, WebKit refuses: that family is passed over like one that nobody has.
  for (const char* family : {"Morvane Missing", "Morvane Fallback"}) {
    EXPECT_THAT(rules, HasSubstr(fmt::format("<test name=\"family\"><string>{}</string></test>\n    <edit "
                                             "name=\"family\" mode=\"assign\" binding=\"same\"><string>Morvane "
                                             "Alias</string>",
                                             family)));
  }
  EXPECT_THAT(rules, Not(HasSubstr("<test name=\"family\"><string>Morvane Alias")));
  EXPECT_THAT(rules, Not(HasSubstr("Morvane Later")));
}

TEST(InterfaceFontRules, AreReadInsteadOfWhatWouldBeReadAndNeverIncludeThemselves) {
  const TempFolder folder;
  const std::string path = folder / "cache/fonts.conf";
  const char* before = std::getenv("FONTCONFIG_FILE");
  // Copied at once, because the pointer from getenv may not outlive the setenv calls below. The
  // optional keeps an unset variable apart from an empty one.
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  const ScopeExit restore([&] { kept ? setenv("FONTCONFIG_FILE", kept->c_str(), 1) : unsetenv("FONTCONFIG_FILE"); });
  const std::vector<std::string> stack = {"Morvane Missing", "sans-serif"};
  const auto includes = [](const std::string& file) {
    return HasSubstr(fmt::format("<include ignore_missing=\"yes\">{}</include>", file));
  };

  unsetenv("FONTCONFIG_FILE");
  use_interface_font_rules(stack, folder / "cache");
  ASSERT_STREQ(std::getenv("FONTCONFIG_FILE"), path.c_str());
  const std::string rules = get_file(path);
  EXPECT_THAT(rules, includes(kSystemConfiguration));

  // As in a program that an update of this one has started: the variable names the rules already.
  use_interface_font_rules(stack, folder / "cache");
  // Had the rules taken the variable at its word, they would now include their own file. Unchanged
  // content shows that they still include the system's.
  EXPECT_STREQ(std::getenv("FONTCONFIG_FILE"), path.c_str());
  EXPECT_EQ(get_file(path), rules);

  // A configuration of the user's own is what the rules stand before.
  setenv("FONTCONFIG_FILE", "/etc/my-fonts.conf", 1);
  use_interface_font_rules(stack, folder / "cache");
  EXPECT_STREQ(std::getenv("FONTCONFIG_FILE"), path.c_str());
  EXPECT_THAT(get_file(path), includes("/etc/my-fonts.conf"));

  unsetenv("FONTCONFIG_FILE");
  // A plain file stands where a folder would be needed, so the rules can't be written. The
  // variable must then stay unset, or fontconfig would be sent to a file that doesn't exist.
  put_file(folder / "taken", "");
  use_interface_font_rules(stack, folder / "taken/cache");
  EXPECT_EQ(std::getenv("FONTCONFIG_FILE"), nullptr);
}

}  // namespace
}  // namespace morvane::test
