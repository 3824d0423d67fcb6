#include <gtest/gtest.h>

#include <cstdlib>

namespace morvane::test {
namespace {

/// These tests have no sandbox, so a cleaning's upload gets a base address that leads nowhere.
class NoServer final : public testing::Environment {
  void SetUp() override {
    static char variable[] = "MORVANE_API_BASE=no address";
    ASSERT_EQ(putenv(variable), 0);
  }
};

[[maybe_unused]] const testing::Environment* const kNoServer = testing::AddGlobalTestEnvironment(new NoServer);

}  // namespace
}  // namespace morvane::test
