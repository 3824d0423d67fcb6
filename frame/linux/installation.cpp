#include "frame/installation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "platform/environment.h"
#include "platform/linux/posix.h"
#include "platform/system.h"

namespace morvane::frame {
namespace {

using platform::check;
using platform::fd;

/// This program with the arguments that it was started with.
Result<platform::Command> restart_command() {
  platform::Command restart{.program = TRY(platform::executable_path())};
  // Each word ends with a zero, and the first one is the program.
  const std::string line = TRY(platform::read_file("/proc/self/cmdline"));
  const std::vector<std::string_view> words = split(line, '\0');
  if (words.size() > 2) restart.arguments.assign(words.begin() + 1, words.end() - 1);
  return restart;
}

/// The new executable waits beside the old one, so only who could replace the program anyway can get at it.
class Replacement final : public Installation {
 public:
  explicit Replacement(platform::Command restart) : restart_(std::move(restart)) {}

  ~Replacement() override {
    if (waiting_) ::unlink(waiting_->c_str());
  }

  Result<> write(ByteView executable) {
    struct stat installed{};
    TRY(check(::stat(restart_.program.c_str(), &installed)));
    std::string path = restart_.program + ".update-XXXXXX";
    const platform::Handle file = TRY(platform::own(::mkostemp(path.data(), O_CLOEXEC)));
    waiting_ = path;
    TRY(platform::write_until_done(
        executable, [&](ByteView rest) { return platform::transferred(::write(fd(file), rest.data(), rest.size())); }));
    TRY(check(::fchmod(fd(file), installed.st_mode & ACCESSPERMS)));
    // It is on the disk before it takes the name, so a power cut leaves one whole program or the other.
    return check(::fsync(fd(file)));
  }

  Result<std::optional<platform::Command>> commit() override {
    TRY(check(::rename(waiting_->c_str(), restart_.program.c_str())));
    waiting_.reset();
    return restart_;
  }

 private:
  platform::Command restart_;
  std::optional<std::string> waiting_;
};

}  // namespace

const std::string_view kBundleType = "executable";

Result<std::unique_ptr<Installation>> Installation::prepare(const VerifiedPackage& package) {
  auto replacement = std::make_unique<Replacement>(TRY(restart_command()));
  TRY(replacement->write(package.bytes()));
  return replacement;
}

}  // namespace morvane::frame
