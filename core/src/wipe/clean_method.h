#pragma once

#include <array>
#include <cstdint>

namespace morvane {

enum class CleanMethod { Fast, Safer, Safest };

constexpr auto enum_texts(CleanMethod /*unused*/) {
  return std::array{"fast", "safer", "safest"};
}

[[nodiscard]] constexpr std::uint32_t pass_count(CleanMethod method) {
  return method == CleanMethod::Fast ? 1 : method == CleanMethod::Safer ? 3 : 7;
}

}  // namespace morvane
