#pragma once

#include <vector>

#include "frame/configuration.h"

namespace morvane::frame {

struct Response {
  int status = 0;
  std::string reason;
  std::string content_type;
  /// Names and values of the other headers.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

/// The assets as the web view sees them, on one origin.
class Site {
 public:
  /// `configuration` outlives the site.
  Site(const Configuration& configuration, std::string origin)
      : configuration_(configuration), origin_(std::move(origin)) {}

  [[nodiscard]] std::string page_address() const { return origin_ + configuration_.window.page; }

  /// The page is the only place where the view may go, and the only one that may call commands.
  [[nodiscard]] bool is_page(std::string_view address) const;

  /// The asset at `address`, or "Not Found". A document comes with the content-security policy.
  [[nodiscard]] Response respond(std::string_view address) const;

 private:
  const Configuration& configuration_;
  std::string origin_;
};

}  // namespace morvane::frame
