#include "serve/StreamHub.h"

#include <array>
#include <chrono>

namespace serve {

namespace {

// Kinds whose latest line tells the whole state, so a late page needs that line only.
constexpr std::array<std::string_view, 8> kStates{"sdk", "ad", "in", "chapter", "panels", "ui", "fs", "bn"};

bool IsState(std::string_view kind) {
  for (std::string_view s : kStates)
    if (s == kind) return true;
  return false;
}

}  // namespace

std::string_view StreamHub::KindOf(std::string_view line) {
  constexpr std::string_view head = "{\"k\":\"";
  if (line.substr(0, head.size()) != head) return {};
  line.remove_prefix(head.size());
  return line.substr(0, line.find('"'));
}

void StreamHub::Write(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  const std::string_view kind = KindOf(line);
  {
    std::lock_guard lock(mutex_);
    if (kind == "scene") {
      first_ += lines_.size();
      lines_.clear();
    }
    lines_.emplace_back(line);
    if (IsState(kind)) {
      auto it = states_.find(kind);
      if (it == states_.end())
        states_.emplace(std::string(kind), std::string(line));
      else
        it->second.assign(line);
    }
  }
  more_.notify_all();
}

void StreamHub::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  more_.notify_all();
}

void StreamHub::Catch(Cursor& cursor, std::vector<std::string>& out) const {
  if (!cursor.joined || cursor.next < first_) {
    // A new page, or one that fell behind a scene change: the present, then the states.
    cursor.joined = true;
    out.insert(out.end(), lines_.begin(), lines_.end());
    for (const auto& [kind, line] : states_) out.push_back(line);
  } else {
    for (std::uint64_t i = cursor.next - first_; i < lines_.size(); ++i) out.push_back(lines_[i]);
  }
  cursor.next = first_ + lines_.size();
}

bool StreamHub::Next(Cursor& cursor, std::vector<std::string>& out, int waitMs) {
  std::unique_lock lock(mutex_);
  more_.wait_for(lock, std::chrono::milliseconds(waitMs),
                 [&] { return closed_ || !cursor.joined || cursor.next != first_ + lines_.size(); });
  Catch(cursor, out);
  return !(closed_ && out.empty());
}

}  // namespace serve
