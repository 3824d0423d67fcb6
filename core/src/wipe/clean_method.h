#pragma once

#include <array>

namespace morvane {

enum class CleanMethod { Fast, Safer, Safest };

constexpr auto enum_texts(CleanMethod /*unused*/) {
  return std::array{"fast", "safer", "safest"};
}

}  // namespace morvane
