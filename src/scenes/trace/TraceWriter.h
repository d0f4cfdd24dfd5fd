#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/WholeFile.h"
#include "scenes/trace/TraceSink.h"

namespace scenes::trace {

// The file a trace goes to, one line after another, written aside and put in place whole by `Close`
// (an engine::WholeFile): a run that fails or is killed leaves no half trace. Throws
// std::runtime_error when the file cannot be opened or written, naming it.
class TraceWriter final : public TraceSink {
 public:
  explicit TraceWriter(const std::filesystem::path& file);
  void Write(std::string_view line) override;
  // Writes what is left and puts the file in place.
  void Close();

  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::optional<engine::WholeFile> out_;
  std::string buffer_;
  std::string error_;  // the first failure of a write, for Close to report
  std::uint64_t bytes_ = 0;
};

}  // namespace scenes::trace
