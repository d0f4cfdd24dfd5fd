#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Where log lines go. Sinks are called on the main thread, in the order they were added.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Prints to stderr; lines below `minimum` are dropped (the verbosity switch).
class ConsoleSink final : public LogSink {
 public:
  explicit ConsoleSink(LogLevel minimum = LogLevel::Info) : minimum_(minimum) {}
  void SetMinimum(LogLevel minimum) { minimum_ = minimum; }
  void Write(LogLevel level, std::string_view line) override;

 private:
  LogLevel minimum_;
};

// Keeps every line for tests to read.
class CaptureSink final : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view line) override { lines_.push_back({level, std::string(line)}); }
  [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }
  [[nodiscard]] bool Contains(std::string_view text) const;
  [[nodiscard]] int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

// The engine's log, with plain, warning and error levels.
class Log {
 public:
  void Info(std::string_view line) { Write(LogLevel::Info, line); }
  void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  void Error(std::string_view line) { Write(LogLevel::Error, line); }
  void Write(LogLevel level, std::string_view line);

  // Adds a sink and returns it; the log owns it.
  template <class Sink, class... Args>
  Sink& AddSink(Args&&... args) {
    auto sink = std::make_unique<Sink>(std::forward<Args>(args)...);
    Sink& ref = *sink;
    sinks_.push_back(std::move(sink));
    return ref;
  }

 private:
  std::vector<std::unique_ptr<LogSink>> sinks_;
};

}  // namespace engine
