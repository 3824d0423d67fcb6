#include <gtest/gtest.h>

#include "platform/windows_rules.h"

namespace morvane::test {
namespace {

TEST(MachineGuid, IsTheLastWordOfTheFirstLineThatNamesIt) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n    MachineGuid    REG_SZ    6f9e-11d2\r\n\r\n",
       "6f9e-11d2"},
      {"MachineGuid\tREG_SZ\tfirst \nMachineGuid REG_SZ second", "first"},
      {"MachineGuid REG_SZ a\xFF", "a\uFFFD"},
      {"    MachineGuid\r\nMachineGuid REG_SZ second", std::nullopt},
      {"    MachineGuid    REG_SZ    \r\n", std::nullopt},
      {"ERROR: The system was unable to find the specified registry key or value.\r\n", std::nullopt},
      {"", std::nullopt}};
  for (const auto& [output, guid] : cases) EXPECT_EQ(platform::read_machine_guid(output), guid) << output;
}

}  // namespace
}  // namespace morvane::test
