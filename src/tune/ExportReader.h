#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tune {

// What a fit reads of one row of an analytics warehouse export (one event).
struct ExportRow {
  std::string name;     // event_name
  std::string user;     // user_pseudo_id
  std::string country;  // geo.country: a name ("United States") or an ISO code
  std::string appId;    // app_info.id
  std::int64_t timestampUs = 0;
  std::optional<std::int64_t> sessionId;     // the ga_session_id parameter
  std::optional<std::int64_t> bundle;        // event_bundle_sequence_id
  std::optional<std::int64_t> firstTouchUs;  // user_first_touch_timestamp
  std::optional<std::int64_t> engagementMs;  // the engagement_time_msec parameter
  // A paid impression: ad_impression (its ad_format) or the SDK's own AdPaid (its AdFormat and
  // AdPlatform), with its value in dollars.
  std::optional<std::string> adFormat;
  std::optional<std::string> adPlatform;
  std::optional<double> value;
  std::optional<std::string> arm;  // the arm parameter or user property, when one is named
};

struct ExportReadOptions {
  std::size_t maxRowBytes = 1u << 20;
  std::uint64_t maxBytes = 16ull << 30;  // of uncompressed text, over every file
  std::string armParam;                  // the event parameter or user property naming an arm
};

// What reading an export came to: the rows taken, and those skipped with why.
struct ExportReading {
  std::uint64_t files = 0, rows = 0, badRows = 0;
  std::vector<std::string> firstBad;   // "file:line: reason", the first few
  std::optional<std::string> refused;  // the whole export refused, in one line
};

// Reads newline-delimited JSON rows in the shape of the analytics service's warehouse export from
// files or folders (every file below a folder, in name order), gzip-compressed or not, a line at a
// time: no file is held whole. A row that does not read (not JSON, no event_name, no user_pseudo_id,
// longer than the row limit) is counted and skipped, and the first few are named; a file of which no
// row reads refuses the export, and so does text beyond the limit.
class ExportReader {
 public:
  using Sink = std::function<void(const ExportRow&)>;
  explicit ExportReader(ExportReadOptions options = {}) : options_(std::move(options)) {}

  [[nodiscard]] ExportReading Read(const std::vector<std::filesystem::path>& paths, const Sink& sink) const;

  // One line of an export: the row, or why it does not read.
  [[nodiscard]] std::optional<ExportRow> ReadRow(std::string_view line, std::string& why) const;

 private:
  void ReadFile(const std::filesystem::path& path, const Sink& sink, ExportReading& reading,
                std::uint64_t& bytes) const;

  ExportReadOptions options_;
};

}  // namespace tune
