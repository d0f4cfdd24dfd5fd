#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace serve {

// One input the page posts, a small JSON object with any of: "sx"/"sy" (the stick, numbers),
// "a" (attack held, 0 or 1), "press" (a button's page id), "key" ("Enter" or "Escape"), "ad"
// ("tap" or "close"). Read from outside the program, so refused in one line for anything else.
struct InputMessage {
  static constexpr std::size_t kMaxBytes = 4096;

  std::optional<std::pair<float, float>> stick;  // finite, each within -1 to 1
  std::optional<bool> attack;
  std::optional<std::string> press;
  std::optional<std::string> key;
  std::optional<std::string> ad;

  // The message, or nothing with `error` set.
  static std::optional<InputMessage> Parse(std::string_view body, std::string* error);
};

}  // namespace serve
