#include "quintara/config/JsonPositions.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include <nlohmann/json.hpp>

namespace quintara::config {

namespace {

// Walks the text for the parser and remembers how far it has read, so a parser event can tell
// where it happened.
class CountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  CountingIterator(const char* begin, const char* at, std::size_t* read)
      : begin_(begin), at_(at), read_(read) {}

  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    if (read_) *read_ = static_cast<std::size_t>(at_ - begin_);
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* begin_ = nullptr;
  const char* at_ = nullptr;
  std::size_t* read_ = nullptr;
};

// Line and column of the byte at `offset`.
std::pair<int, int> LineAndColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  auto before = text.substr(0, offset);
  int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  std::size_t lineStart = before.rfind('\n');
  lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
  return {line, static_cast<int>(offset - lineStart) + 1};
}

// The parser's message without its own prefix ("[json.exception.parse_error.101] parse error at
// line 1, column 2: ").
std::string PlainMessage(const std::string& what) {
  std::size_t at = what.find("parse error");
  if (at == std::string::npos) return what;
  std::size_t colon = what.find(": ", at);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

class PositionHandler {
 public:
  static bool IsOneToken(std::string_view token) {
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') return true;
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    });
  }

  using Json = nlohmann::json;

  PositionHandler(JsonPositions& out, std::string_view text, const std::size_t& read, std::size_t maxDepth)
      : out_(out), text_(text), read_(read), maxDepth_(maxDepth) {}

  bool null() { return Value(JsonPositions::Kind::Null); }
  bool boolean(bool) { return Value(JsonPositions::Kind::Boolean); }
  bool number_integer(Json::number_integer_t) { return Value(JsonPositions::Kind::Number); }
  bool number_unsigned(Json::number_unsigned_t) { return Value(JsonPositions::Kind::Number); }
  bool number_float(Json::number_float_t, const Json::string_t&) {
    return Value(JsonPositions::Kind::Number);
  }
  bool string(Json::string_t&) { return Value(JsonPositions::Kind::String); }
  bool binary(Json::binary_t&) { return Value(JsonPositions::Kind::String); }

  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& key) {
    key_ = key;
    if (!Indexed()) return true;
    path_.push_back(key);
    // The key's closing quote is the last character read; a key never spans lines.
    auto& member = out_.members_[path_];
    member.line = LineAt(read_ == 0 ? 0 : read_ - 1);
    ++member.count;
    path_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) {
    // `position` counts the characters read, the offending token included: point at the token's
    // start when it is one string, number or word (after punctuation the parser's copy of the
    // token runs on from the previous one) and is what the text holds there.
    std::size_t end = position == 0 ? 0 : position - 1;
    if (IsOneToken(lastToken) && lastToken.size() <= end + 1 && end < text_.size() &&
        text_.substr(end + 1 - lastToken.size(), lastToken.size()) == lastToken)
      end = end + 1 - lastToken.size();
    auto [line, column] = LineAndColumn(text_, end);
    out_.syntaxError_ = JsonPositions::SyntaxError{line, column, PlainMessage(e.what())};
    return false;
  }

 private:
  struct Frame {
    bool object;
    bool indexed;   // its members are indexed
    bool namedKey;  // it is the value of a member, whose key is on `path_`
  };

  // The line of `offset`; offsets only grow while the text is read, so lines are counted once.
  int LineAt(std::size_t offset) {
    offset = std::min(offset, text_.size());
    for (; counted_ < offset; ++counted_)
      if (text_[counted_] == '\n') ++line_;
    return line_;
  }

  [[nodiscard]] bool Indexed() const {
    return !frames_.empty() && frames_.back().object && frames_.back().indexed;
  }

  bool Value(JsonPositions::Kind kind) {
    if (Indexed()) {
      path_.push_back(key_);
      out_.members_[path_].kind = kind;
      path_.pop_back();
    }
    return true;
  }

  bool Open(bool object) {
    bool member = Indexed();
    if (member) {
      Value(object ? JsonPositions::Kind::Object : JsonPositions::Kind::Array);
      path_.push_back(key_);
    }
    bool parentIndexed = frames_.empty() || member;
    frames_.push_back({object, parentIndexed && frames_.size() < maxDepth_, member});
    return true;
  }

  bool Close() {
    if (frames_.empty()) return true;
    if (frames_.back().namedKey) path_.pop_back();
    frames_.pop_back();
    return true;
  }

  JsonPositions& out_;
  std::string_view text_;
  const std::size_t& read_;
  std::size_t maxDepth_;
  std::vector<Frame> frames_;
  JsonPositions::Keys path_;
  std::string key_;
  std::size_t counted_ = 0;
  int line_ = 1;
};

JsonPositions JsonPositions::Index(std::string_view text, std::size_t maxDepth) {
  JsonPositions out;
  std::size_t read = 0;
  PositionHandler handler(out, text, read, maxDepth);
  CountingIterator first(text.data(), text.data(), &read),
      last(text.data(), text.data() + text.size(), nullptr);
  try {
    nlohmann::json::sax_parse(first, last, &handler);
  } catch (const std::exception& e) {  // the parser reports through the handler; this is a backstop
    if (!out.syntaxError_) out.syntaxError_ = SyntaxError{1, 1, e.what()};
  }
  return out;
}

const JsonPositions::Member* JsonPositions::Find(const Keys& keys) const {
  auto it = members_.find(keys);
  return it == members_.end() ? nullptr : &it->second;
}

int JsonPositions::LineOf(const Keys& keys) const {
  Keys at = keys;
  while (!at.empty()) {
    if (const Member* m = Find(at)) return m->line;
    at.pop_back();
  }
  return 1;
}

}  // namespace quintara::config
