#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "scenes/trace/TraceSink.h"

namespace scenes::trace {

// The file a trace goes to, one line after another. Throws std::runtime_error when the file cannot
// be opened or written, naming it.
class TraceWriter final : public TraceSink {
 public:
  explicit TraceWriter(const std::filesystem::path& file);
  void Write(std::string_view line) override;
  // Flushes and checks that everything reached the file.
  void Close();

  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::ofstream out_;
  std::uint64_t bytes_ = 0;
};

}  // namespace scenes::trace
