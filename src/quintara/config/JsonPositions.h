#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara::config {

// Where the keys of a JSON text are: the line of each object member, addressed by its path of keys,
// found by running the JSON parser over the text with a counting input. Nesting deeper than
// `maxDepth` is not indexed. Lines and columns count from 1.
class JsonPositions {
 public:
  using Keys = std::vector<std::string>;
  enum class Kind { Null, Boolean, Number, String, Object, Array };

  struct Member {
    int line = 0;   // line of the key
    int count = 0;  // times the key appears in its object (the parser keeps the last)
    Kind kind = Kind::Null;
  };
  struct SyntaxError {
    int line = 0, column = 0;
    std::string message;
  };

  static JsonPositions Index(std::string_view text, std::size_t maxDepth);

  // The member at `keys`, or none when the text does not hold it.
  [[nodiscard]] const Member* Find(const Keys& keys) const;
  // The line of the member at `keys`, or of its nearest ancestor that the text holds (1 for the top).
  [[nodiscard]] int LineOf(const Keys& keys) const;
  [[nodiscard]] const std::optional<SyntaxError>& syntaxError() const { return syntaxError_; }
  [[nodiscard]] const std::map<Keys, Member>& members() const { return members_; }

 private:
  friend class PositionHandler;
  std::map<Keys, Member> members_;
  std::optional<SyntaxError> syntaxError_;
};

}  // namespace quintara::config
