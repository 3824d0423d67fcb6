#pragma once

#include <gtest/gtest.h>

#include <string>

// Run as root, the system tests live in namespaces of their own: their mounts, processes and network are invisible to
// the machine and to each other, and their temporary folder is in memory. However a test ends, all of it is gone.

namespace morvane::test {

/// The base of every test that mounts, changes user or runs Wine. Without root and loop devices it says so and is
/// skipped, or fails when CI is "true".
class SandboxTest : public testing::Test {
 protected:
  void SetUp() override;
};

/// A file in the build folder of these tests, and in that of the Windows build beside it.
[[nodiscard]] std::string built(std::string_view relative_path);
[[nodiscard]] std::string built_for_windows(std::string_view relative_path);

}  // namespace morvane::test
