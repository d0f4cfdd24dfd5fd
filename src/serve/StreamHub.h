#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/trace/TraceSink.h"

namespace serve {

// The game's stream, from the game's loop to every page that watches it. Lines are trace lines (and
// the page's own kinds, in the same shape): a page that joins late gets what it needs to draw the
// present, namely every line since the last scene line and the latest line of each kind that tells a
// state rather than a change, then every line as it comes. Thread-safe.
class StreamHub final : public scenes::trace::TraceSink {
 public:
  // Where a reader is in the stream.
  struct Cursor {
    std::uint64_t next = 0;
    bool joined = false;
  };

  // From the game's loop.
  void Write(std::string_view line) override;
  // No more lines: readers get what is left, then the end.
  void Close();

  // From a page's connection: the lines after `cursor`, waiting up to `waitMs` for one. False once the
  // stream is closed and everything was read.
  bool Next(Cursor& cursor, std::vector<std::string>& out, int waitMs);

  // The kind of a line ({"k":"kind",...}), empty when it has none.
  [[nodiscard]] static std::string_view KindOf(std::string_view line);

 private:
  void Catch(Cursor& cursor, std::vector<std::string>& out) const;

  mutable std::mutex mutex_;
  std::condition_variable more_;
  std::deque<std::string> lines_;  // since the last scene line
  std::uint64_t first_ = 0;        // the number of lines_.front()
  std::map<std::string, std::string, std::less<>> states_;
  bool closed_ = false;
};

}  // namespace serve
