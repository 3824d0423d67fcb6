#include "platform/elevation.h"

#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <charconv>

#include "platform/environment.h"
#include "platform/linux/posix.h"
#include "platform/linux/requester.h"

namespace morvane::platform {
namespace {

struct Identity {
  uid_t user;
  gid_t group;
};

/// Set once, before the helper starts a thread.
std::optional<Identity> requester;

void reach_files_as(Identity identity) {
  ::setfsgid(identity.group);
  ::setfsuid(identity.user);
}

}  // namespace

Command elevated_helper_command(const Command& helper) {
  Command launcher{"pkexec", helper.arguments};
  launcher.arguments.insert(launcher.arguments.begin(), helper.program);
  return launcher;
}

Result<> create_files_as_requester() {
  const std::optional<std::string> caller = environment_variable("PKEXEC_UID");
  if (!caller || ::geteuid() != 0) return {};
  uid_t user = 0;
  const bool is_number = std::from_chars(caller->data(), caller->data() + caller->size(), user).ec == std::errc();
  const passwd* account = is_number ? ::getpwuid(user) : nullptr;
  if (!account) return fail("The user {} is not known.", *caller);
  requester = {user, account->pw_gid};
  return check(::initgroups(account->pw_name, account->pw_gid));
}

AsRequester::AsRequester() {
  if (requester) reach_files_as(*requester);
}

AsRequester::~AsRequester() {
  if (requester) reach_files_as({::geteuid(), ::getegid()});
}

}  // namespace morvane::platform
