#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    case LogLevel::Info:
      break;
  }
  return "";
}
}  // namespace

void ConsoleSink::Write(LogLevel level, std::string_view line) {
  if (level < minimum_) return;
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

bool CaptureSink::Contains(std::string_view text) const { return Count(text) > 0; }

int CaptureSink::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.text.find(text) != std::string::npos;
  }));
}

void Log::Write(LogLevel level, std::string_view line) {
  for (auto& sink : sinks_) sink->Write(level, line);
}

}  // namespace engine
