#include "platform/url.h"

#include <gtest/gtest.h>

#include "support/results.h"

namespace morvane::test {
namespace {

TEST(Url, IsLoopbackOnlyWhenNoOtherMachineCanBeMeant) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8080/a", true},    {"http://127.255.0.9", true},        {"HTTP://LocalHost/", true},
      {"http://[::1]:80/", true},           {"http://128.0.0.1/", false},        {"http://127.0.0.1.example/", false},
      {"http://127.0.0.example/", false},   {"http://127.0.0.256/", false},      {"http://127.0.0.1@example/", false},
      {"http://localhost.example/", false}, {"http://example/127.0.0.1", false}, {"http://[::2]/", false}};
  for (const auto& [address, loopback] : cases) {
    EXPECT_EQ(must(platform::Url::parse(address)).is_loopback(), loopback) << address;
  }
}

}  // namespace
}  // namespace morvane::test
