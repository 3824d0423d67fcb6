#include "base/json.h"

#include <fmt/core.h>

#include <cmath>

#include "base/text.h"

namespace morvane {
namespace {

class JsonWriter {
 public:
  explicit JsonWriter(JsonLayout layout) : indented_(layout == JsonLayout::Indented) {}

  void write(const Json& json) {
    if (const auto* flag = json.get_if<bool>()) {
      text_ += *flag ? "true" : "false";
    } else if (const auto* count = json.get_if<std::uint64_t>()) {
      text_ += std::to_string(*count);
    } else if (const auto* negative = json.get_if<std::int64_t>()) {
      text_ += std::to_string(*negative);
    } else if (const auto* number = json.get_if<double>(); number && std::isfinite(*number)) {
      write_double(*number);
    } else if (const auto* text = json.get_if<std::string>()) {
      write_string(*text);
    } else if (const auto* elements = json.get_if<Json::Array>()) {
      write_list('[', *elements, ']');
    } else if (const auto* members = json.get_if<Json::Object>()) {
      write_list('{', *members, '}');
    } else {
      text_ += "null";
    }
  }

  std::string take_text() { return std::move(text_); }

 private:
  void write(const Json::Member& member) {
    write_string(member.key);
    text_ += indented_ ? ": " : ":";
    write(member.value);
  }

  void write_double(double number) {
    const std::string shortest = fmt::format("{}", number);
    text_ += shortest;
    if (shortest.find_first_of(".e") == std::string::npos) text_ += ".0";
  }

  void write_string(std::string_view text) {
    constexpr std::string_view kEscaped = "\"\\\b\f\n\r\t";
    constexpr std::string_view kEscapeLetters = "\"\\bfnrt";
    text_ += '"';
    for (const char letter : to_valid_utf8(text)) {
      if (static_cast<unsigned char>(letter) >= ' ' && letter != '"' && letter != '\\') {
        text_ += letter;
      } else if (const std::size_t index = kEscaped.find(letter); index != std::string_view::npos) {
        text_ += {'\\', kEscapeLetters[index]};
      } else {
        text_ += fmt::format("\\u{:04x}", static_cast<int>(letter));
      }
    }
    text_ += '"';
  }

  template <class Item>
  void write_list(char open, const std::vector<Item>& items, char close) {
    text_ += open;
    ++depth_;
    for (const Item& item : items) {
      if (&item != items.data()) text_ += ',';
      start_line();
      write(item);
    }
    --depth_;
    if (!items.empty()) start_line();
    text_ += close;
  }

  void start_line() {
    if (indented_) text_.append("\n").append(2 * depth_, ' ');
  }

  bool indented_;
  std::size_t depth_ = 0;
  std::string text_;
};

}  // namespace

Json::Json(Array elements) : value_(std::move(elements)) {}

Json::Json(Object members) : value_(std::move(members)) {}

std::string Json::dump(JsonLayout layout) const {
  JsonWriter writer(layout);
  writer.write(*this);
  return writer.take_text();
}

const Json* Json::find(std::string_view key) const {
  if (const auto* members = get_if<Object>()) {
    for (const Member& member : *members) {
      if (member.key == key) return &member.value;
    }
  }
  return nullptr;
}

bool Json::operator==(const Json& other) const = default;

}  // namespace morvane
