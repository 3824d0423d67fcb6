#include "platform/machine_id.h"

#include <fmt/format.h>
#include <sodium.h>

#include <array>
#include <fstream>

#include "base/bytes.h"

namespace morvane::platform {

std::optional<std::string> machine_id(std::string_view application) {
  constexpr std::size_t kIdDigits = 32;
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id;
    std::ifstream(path) >> id;
    // Before the first start the file is empty or says "uninitialized".
    if (id.size() != kIdDigits) continue;

    std::array<std::uint8_t, kIdDigits / 2> hash{};
    if (sodium_init() < 0 || crypto_generichash(hash.data(), hash.size(), as_bytes(id).data(), id.size(),
                                                as_bytes(application).data(), application.size()) != 0) {
      break;
    }
    return fmt::format("{:02x}", fmt::join(hash, ""));
  }
  return std::nullopt;
}

}  // namespace morvane::platform
