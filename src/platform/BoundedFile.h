#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The text of a file from outside the program, read up to one byte past `maxBytes`: the reader of
// the text then finds it longer than its limit and refuses it, and nothing past that byte is read,
// so a device or a pipe that never ends costs no more than the limit. Null, with why in `error`
// ("it is a folder", "No such file or directory"), when the file cannot be read.
[[nodiscard]] std::optional<std::string> ReadUpTo(const std::filesystem::path& file, std::size_t maxBytes,
                                                  std::string& error);

}  // namespace platform
