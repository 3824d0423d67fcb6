#include <nlohmann/json.hpp>

#include "base/json.h"

namespace morvane {
namespace {

/// Values are copied and destroyed recursively, so hostile nesting must not reach the depth of the stack.
constexpr std::size_t kDeepestNesting = 128;

/// Builds a `Json` from the parser's events, which, unlike the library's own tree, show repeated keys.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(std::int64_t value) override { return add(value); }
  bool number_unsigned(std::uint64_t value) override { return add(value); }
  bool number_float(double value, const std::string& /*digits*/) override { return add(value); }
  bool string(std::string& value) override { return add(std::move(value)); }
  bool binary(binary_t& /*value*/) override { return false; }

  bool start_array(std::size_t /*size*/) override { return open(); }
  bool end_array() override { return add(close().elements); }
  bool start_object(std::size_t /*size*/) override { return open(); }
  bool end_object() override { return add(close().members); }

  bool key(std::string& name) override {
    open_.back().members.push_back({std::move(name), nullptr});
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::json::exception& /*error*/) override {
    return false;
  }

  Json take_tree() { return std::move(open_.front().elements.front()); }

 private:
  /// An array or object being read. In an object a key comes before each value, so it never has elements.
  struct Container {
    Json::Array elements;
    Json::Object members;
  };

  bool open() {
    open_.emplace_back();
    return open_.size() <= kDeepestNesting;
  }

  Container close() {
    Container closed = std::move(open_.back());
    open_.pop_back();
    return closed;
  }

  bool add(Json value) {
    Container& container = open_.back();
    if (container.members.empty()) {
      container.elements.push_back(std::move(value));
    } else {
      container.members.back().value = std::move(value);
    }
    return true;
  }

  /// The first one receives the top-level value.
  std::vector<Container> open_{1};
};

}  // namespace

std::optional<Json> Json::parse(std::string_view text) {
  // The library would skip a byte-order mark and take a zero byte for the end of the text.
  if (text.starts_with("\xEF\xBB\xBF") || text.contains('\0')) return std::nullopt;
  TreeBuilder builder;
  if (!nlohmann::json::sax_parse(text, &builder)) return std::nullopt;
  return builder.take_tree();
}

}  // namespace morvane
