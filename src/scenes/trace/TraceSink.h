#pragma once

#include <string_view>

namespace scenes::trace {

// Where a trace's lines go, one after another: a file, or a live stream.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Write(std::string_view line) = 0;
};

}  // namespace scenes::trace
