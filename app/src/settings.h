#pragma once

#include <string_view>

namespace morvane {

/// What is fixed when the program is built; the top CMakeLists.txt has the values.
struct BuildSettings {
  std::string_view version;
  std::string_view api_base;
  std::string_view product_number;
  std::string_view update_public_key;
};

extern const BuildSettings kBuildSettings;

}  // namespace morvane
