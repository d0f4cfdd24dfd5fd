#include "platform/BoundedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {

std::optional<std::string> ReadUpTo(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = "it is a folder";
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!f) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  constexpr std::size_t kChunk = 1 << 16;
  const std::size_t wanted = maxBytes + 1;
  std::string text;
  while (text.size() < wanted) {
    const std::size_t at = text.size();
    text.resize(at + std::min(kChunk, wanted - at));
    const std::size_t n = std::fread(text.data() + at, 1, text.size() - at, f.get());
    text.resize(at + n);
    if (n == 0) break;
  }
  if (std::ferror(f.get())) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  return text;
}

}  // namespace platform
