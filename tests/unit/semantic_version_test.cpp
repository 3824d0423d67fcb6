#include "frame/semantic_version.h"

#include <gtest/gtest.h>

#include "support/results.h"

namespace morvane::test {
namespace {

using frame::SemanticVersion;

std::weak_ordering order_of(std::string_view left, std::string_view right) {
  return must(SemanticVersion::parse(left)) <=> must(SemanticVersion::parse(right));
}

TEST(SemanticVersion, OrdersNumbersByValueAndPreReleasesBeforeTheirRelease) {
  const std::string_view ascending[] = {"0.1.4",
                                        "0.1.10",
                                        "0.2.0",
                                        "1.0.0-2",
                                        "1.0.0-10",
                                        "1.0.0-1a",
                                        "1.0.0-alpha",
                                        "1.0.0-alpha.1",
                                        "1.0.0-alpha.beta",
                                        "1.0.0-beta",
                                        "1.0.0-beta.2",
                                        "1.0.0-beta.11",
                                        "1.0.0-rc-1",
                                        "1.0.0",
                                        "9.0.0",
                                        "18446744073709551616.0.0"};
  for (std::size_t i = 0; i < std::size(ascending); ++i) {
    for (std::size_t j = 0; j < std::size(ascending); ++j) {
      EXPECT_TRUE(order_of(ascending[i], ascending[j]) == (i <=> j)) << ascending[i] << " and " << ascending[j];
    }
  }
  EXPECT_TRUE(std::is_eq(order_of("1.0.0+build-2.007", "1.0.0")));
}

TEST(SemanticVersion, RefusesWhatIsNone) {
  for (const char* text : {"", "1.2", "1.2.3.4", "1..3", "v1.2.3", " 1.2.3", "1.02.3", "1.2.-3", "1.2.3-", "1.2.3-01",
                           "1.2.3-a..b", "1.2.3+", "1.2.3+a+b", "1.2.3-<b>"}) {
    EXPECT_FALSE(SemanticVersion::parse(text)) << text;
  }
}

}  // namespace
}  // namespace morvane::test
