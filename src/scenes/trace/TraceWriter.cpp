#include "scenes/trace/TraceWriter.h"

#include <stdexcept>

namespace scenes::trace {

namespace {
constexpr std::size_t kBuffer = 1 << 16;
}

TraceWriter::TraceWriter(const std::filesystem::path& file) : file_(file) {
  try {
    out_.emplace(file);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string("cannot write the trace: ") + e.what());
  }
  buffer_.reserve(kBuffer);
}

void TraceWriter::Write(std::string_view line) {
  if (!out_) return;
  buffer_ += line;
  bytes_ += line.size();
  if (buffer_.size() < kBuffer) return;
  try {
    out_->Write(buffer_);
  } catch (const std::runtime_error& e) {  // said by Close: the run goes on meanwhile
    error_ = e.what();
    out_.reset();
  }
  buffer_.clear();
}

void TraceWriter::Close() {
  if (!error_.empty()) throw std::runtime_error("the trace could not be written whole: " + error_);
  if (!out_) return;
  std::optional<engine::WholeFile> out = std::move(out_);
  out_.reset();
  out->Write(buffer_);
  buffer_.clear();
  out->Commit();
}

}  // namespace scenes::trace
