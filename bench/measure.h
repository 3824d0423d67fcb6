#pragma once

#include <functional>
#include <string_view>

#include "rig/sandbox.h"

namespace morvane::test {

using Bench = SandboxTest;

/// The seconds of the quickest of several runs, which is the one that the rest of the machine disturbed least.
[[nodiscard]] double best_seconds(const std::function<void()>& work, int runs = 5);

/// The seconds of a plain sequential read of `length` bytes of a file, by dd in blocks of 4 MiB.
[[nodiscard]] double plain_read_seconds(const std::string& path, std::uint64_t offset, std::uint64_t length);

/// Print one figure; a missed target fails the run.
void report_at_most(std::string_view name, double ratio, double target);
void report_at_least(std::string_view name, double ratio, double target);

}  // namespace morvane::test
