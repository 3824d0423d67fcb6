#include "frame/linux/interface_fonts.h"

#include <fmt/core.h>
#include <glib.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "base/text.h"
#include "frame/linux/glib.h"

namespace morvane::frame {
namespace {

constexpr const char* kConfigurationVariable = "FONTCONFIG_FILE";

struct FontconfigRelease {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
  void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
  void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};
template <class T>
using Fc = std::unique_ptr<T, FontconfigRelease>;

const FcChar8* text(const std::string& value) {
  return reinterpret_cast<const FcChar8*>(value.c_str());
}

Fc<FcPattern> family_pattern(const std::string& family) {
  Fc<FcPattern> pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, text(family));
  return pattern;
}

bool same_family(const FcChar8* name, const std::string& family) {
  return g_ascii_strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
}

/// Whether the configuration, asked for `family`, adds a family that it holds to be as good: one that WebKit takes in
/// its place. What it adds only to fall back on, WebKit refuses.
bool has_equal_alias(FcConfig* configuration, const std::string& family) {
  const Fc<FcPattern> pattern = family_pattern(family);
  FcConfigSubstitute(configuration, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcValue value{};
  FcValueBinding binding{};
  for (int index = 0; FcPatternGetWithBinding(pattern.get(), FC_FAMILY, index, &value, &binding) == FcResultMatch;
       ++index) {
    if (value.type == FcTypeString && !same_family(value.u.s, family) && binding != FcValueBindingWeak) return true;
  }
  return false;
}

bool has_fonts_of(FcConfig* configuration, const std::string& family) {
  const Fc<FcPattern> pattern = family_pattern(family);
  const Fc<FcObjectSet> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  const Fc<FcFontSet> fonts(FcFontList(configuration, pattern.get(), objects.get()));
  return fonts && fonts->nfont > 0;
}

/// WebKit takes whatever fontconfig gives for these.
bool is_generic(const std::string& family) {
  constexpr std::string_view kGeneric[] = {"serif",     "sans-serif", "monospace", "cursive", "fantasy",
                                           "system-ui", "emoji",      "math",      "fangsong"};
  return std::ranges::find(kGeneric, to_ascii_lower(family)) != std::end(kGeneric);
}

/// WebKit will surely pass over this family: no font has its name, and the configuration has nothing to put in its
/// place that WebKit would take.
bool surely_missing(FcConfig* configuration, const std::string& family) {
  return !is_generic(family) && !has_fonts_of(configuration, family) && !has_equal_alias(configuration, family);
}

/// The family of the font that fontconfig gives for the generic `family`, where that is one at every weight and slant.
/// WebKit takes a generic family as whatever comes, but a family that stands for it only where fontconfig's answer has
/// its own name: so it has to stand for the font's family instead, which is the same only where that does not change.
std::optional<std::string> single_family_for(FcConfig* configuration, const std::string& family) {
  constexpr int kSlants[] = {FC_SLANT_ROMAN, FC_SLANT_ITALIC};
  std::optional<std::string> single;
  for (const int slant : kSlants) {
    for (int css_weight = 100; css_weight <= 900; css_weight += 100) {
      const Fc<FcPattern> pattern = family_pattern(family);
      FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
      FcPatternAddInteger(pattern.get(), FC_SLANT, slant);
      FcPatternAddDouble(pattern.get(), FC_WEIGHT, FcWeightFromOpenTypeDouble(css_weight));
      FcConfigSubstitute(configuration, pattern.get(), FcMatchPattern);
      FcDefaultSubstitute(pattern.get());
      FcResult result{};
      const Fc<FcPattern> font(FcFontMatch(configuration, pattern.get(), &result));
      FcChar8* name = nullptr;
      if (!font || FcPatternGetString(font.get(), FC_FAMILY, 0, &name) != FcResultMatch) return std::nullopt;
      if (single && !same_family(name, *single)) return std::nullopt;
      single = reinterpret_cast<const char*>(name);
    }
  }
  return single;
}

std::string escape_xml(std::string_view value) {
  std::string escaped;
  for (const char character : value) {
    switch (character) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += character;
    }
  }
  return escaped;
}

}  // namespace

std::string interface_font_rules(FcConfig* configuration, const std::vector<std::string>& stack,
                                 const std::string& system_configuration) {
  if (stack.empty()) return {};
  const auto found = std::ranges::find_if_not(
      stack.begin(), stack.end() - 1, [&](const std::string& family) { return surely_missing(configuration, family); });
  if (found == stack.begin()) return {};
  const std::optional<std::string> target = is_generic(*found) ? single_family_for(configuration, *found) : *found;
  if (!target) return {};

  std::string rules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
)";
  for (auto family = stack.begin(); family != found; ++family) {
    rules += fmt::format(
        R"(  <match target="pattern">
    <test name="family"><string>{}</string></test>
    <edit name="family" mode="assign" binding="same"><string>{}</string></edit>
  </match>
)",
        escape_xml(*family), escape_xml(*target));
  }
  rules +=
      fmt::format("  <include ignore_missing=\"yes\">{}</include>\n</fontconfig>\n", escape_xml(system_configuration));
  return rules;
}

void use_interface_font_rules(const std::vector<std::string>& stack, const std::string& folder) {
  const Owned<char> path(g_build_filename(folder.c_str(), "fonts.conf", nullptr));
  const char* given = g_getenv(kConfigurationVariable);
  // A program that an update of this one started has our variable already: the rules must not include themselves.
  if (given && std::string_view(given) == path.get()) {
    g_unsetenv(kConfigurationVariable);
    given = nullptr;
  }
  // What fontconfig would read without us: the file that the variable names, or its own, which it finds by this name.
  const std::string rules = interface_font_rules(nullptr, stack, given ? given : "fonts.conf");
  if (rules.empty()) return;

  char* kept = nullptr;
  gsize kept_length = 0;
  const bool unchanged =
      g_file_get_contents(path.get(), &kept, &kept_length, nullptr) && rules == std::string_view(kept, kept_length);
  g_free(kept);
  const bool written =
      unchanged || (g_mkdir_with_parents(folder.c_str(), 0700) == 0 &&
                    g_file_set_contents(path.get(), rules.c_str(), static_cast<gssize>(rules.size()), nullptr));
  if (written) g_setenv(kConfigurationVariable, path.get(), TRUE);
}

}  // namespace morvane::frame
