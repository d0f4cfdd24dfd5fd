#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

namespace detail {
struct EmbeddedResource {
  const char* name;
  const char* data;
  std::size_t size;
};
// The resources compiled into the program, ended by an entry without a name.
extern const EmbeddedResource kEmbeddedResources[];
}  // namespace detail

// The text resources that ship with the app ("AdsConfig", ...): none when there is no such resource.
[[nodiscard]] std::optional<std::string_view> ShippedResource(std::string_view name);

// Replaces a shipped resource for this process (none: as if it did not ship), for tests and tools
// that try another document; `RestoreShippedResources` undoes every replacement.
void ReplaceShippedResource(std::string_view name, std::optional<std::string> text);
void RestoreShippedResources();

}  // namespace quintara
