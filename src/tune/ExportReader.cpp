/*
 * Streams export files into ExportRow values handed to a sink. Read expands the paths into a file
 * list, ReadFile unpacks each file in chunks and cuts them into lines, and ReadRow parses one line
 * and copies the fields it needs. The counts and the running byte total are shared over the files,
 * and the first refusal ends the reading. Rows reach the sink as they are read, so a refused
 * export may already have delivered some.
 */
#include "tune/ExportReader.h"

#include <fmt/core.h>
#include <zlib.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/BoundedJson.h"

namespace tune {

namespace {

using nlohmann::json;

constexpr std::size_t kNamedBadRows = 5;

// Integers written as strings are accepted too: "12" gives 12, but "12abc" gives nothing because
// stoll stops short of the end. Text without a number, or with one too large, makes stoll throw
// and also gives nothing. A float loses its fraction, 12.9 becoming 12.
std::optional<std::int64_t> IntOf(const json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    // A number beyond what 64 bits hold (or not finite) is no timestamp or count.
    const double d = v.get<double>();
    // The range test is negated so that NaN, for which both comparisons are false, is refused as
    // well; casting such a value would be undefined.
    if (!(d > -9.2e18 && d < 9.2e18)) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (v.is_string()) {
    try {
      std::size_t used = 0;
      const std::int64_t n = std::stoll(v.get<std::string>(), &used);
      if (used == v.get<std::string>().size()) return n;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// A parameter's value of the export's {string_value, int_value, float_value, double_value}.
const json* ValueOf(const json& params, std::string_view key) {
  // The pointer returned leads into params, so it is valid no longer than params is.
  if (!params.is_array()) return nullptr;
  for (const json& p : params)
    if (p.is_object() && p.value("key", std::string()) == key && p.contains("value") &&
        p["value"].is_object())
      return &p["value"];
  return nullptr;
}

std::optional<std::int64_t> IntParam(const json& params, std::string_view key) {
  const json* v = ValueOf(params, key);
  if (!v) return std::nullopt;
  // A kind that is present but holds no readable integer does not end the search; the next one is
  // tried.
  for (const char* kind : {"int_value", "double_value", "float_value", "string_value"})
    if (v->contains(kind) && !(*v)[kind].is_null())
      if (auto n = IntOf((*v)[kind])) return n;
  return std::nullopt;
}

// Takes JSON numbers alone: a number written as a string gives nothing here, unlike in IntParam.
std::optional<double> DoubleParam(const json& params, std::string_view key) {
  const json* v = ValueOf(params, key);
  if (!v) return std::nullopt;
  for (const char* kind : {"double_value", "float_value", "int_value"})
    if (v->contains(kind) && (*v)[kind].is_number()) return (*v)[kind].get<double>();
  return std::nullopt;
}

// A numeric parameter becomes its decimal text, so an arm given as int_value 2 reads as "2".
std::optional<std::string> TextParam(const json& params, std::string_view key) {
  const json* v = ValueOf(params, key);
  if (!v) return std::nullopt;
  if (v->contains("string_value") && (*v)["string_value"].is_string())
    return (*v)["string_value"].get<std::string>();
  if (auto n = IntParam(params, key)) return std::to_string(*n);
  return std::nullopt;
}

std::string TextAt(const json& row, const char* object, const char* key) {
  if (!row.contains(object) || !row[object].is_object()) return {};
  const json& o = row[object];
  return o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
}

// Every file below each path, folders walked in name order.
std::vector<std::filesystem::path> FilesOf(const std::vector<std::filesystem::path>& paths,
                                           std::string& error) {
  std::vector<std::filesystem::path> files;
  for (const auto& path : paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      std::vector<std::filesystem::path> inside;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
        if (entry.is_regular_file()) inside.push_back(entry.path());
      // Directory iteration has no set order; sorting makes the reading order, and with it the
      // choice of bad rows named, repeatable.
      std::sort(inside.begin(), inside.end());
      files.insert(files.end(), inside.begin(), inside.end());
    } else if (std::filesystem::is_regular_file(path, ec)) {
      files.push_back(path);
    } else {
      // One path that is neither file nor folder drops the whole list, so Read stops before
      // opening anything.
      error = fmt::format("{}: no such file or folder", path.string());
      return {};
    }
  }
  return files;
}

}  // namespace

std::optional<ExportRow> ExportReader::ReadRow(std::string_view line, std::string& why) const {
  const platform::BoundedJson doc = platform::ReadBoundedJson(line, {options_.maxRowBytes, 16});
  if (!doc.ok()) {
    why = doc.refusal == platform::BoundedJson::Refusal::NotJson ? "not JSON" : doc.error;
    return std::nullopt;
  }
  const json& r = doc.value;
  if (!r.is_object()) return why = "not a JSON object", std::nullopt;
  if (!r.contains("event_name") || !r["event_name"].is_string() || r["event_name"].get<std::string>().empty())
    return why = "no event_name", std::nullopt;
  if (!r.contains("user_pseudo_id") || !r["user_pseudo_id"].is_string() ||
      r["user_pseudo_id"].get<std::string>().empty())
    return why = "no user_pseudo_id", std::nullopt;
  const auto timestamp = r.contains("event_timestamp") ? IntOf(r["event_timestamp"]) : std::nullopt;
  if (!timestamp) return why = "no event_timestamp", std::nullopt;
  ExportRow row;
  row.name = r["event_name"].get<std::string>();
  row.user = r["user_pseudo_id"].get<std::string>();
  row.timestampUs = *timestamp;
  row.country = TextAt(r, "geo", "country");
  row.appId = TextAt(r, "app_info", "id");
  if (r.contains("event_bundle_sequence_id")) row.bundle = IntOf(r["event_bundle_sequence_id"]);
  if (r.contains("user_first_touch_timestamp")) row.firstTouchUs = IntOf(r["user_first_touch_timestamp"]);
  // A named object and not a temporary, so that params can refer to either one without copying the
  // row's parameters.
  const json empty = json::array();
  const json& params = r.contains("event_params") ? r["event_params"] : empty;
  row.sessionId = IntParam(params, "ga_session_id");
  row.engagementMs = IntParam(params, "engagement_time_msec");
  if (row.name == "ad_impression") {
    row.adFormat = TextParam(params, "ad_format");
    row.adPlatform = TextParam(params, "ad_platform");
    row.value = DoubleParam(params, "value");
  } else if (row.name == "AdPaid") {
    row.adFormat = TextParam(params, "AdFormat");
    row.adPlatform = TextParam(params, "AdPlatform");
    row.value = DoubleParam(params, "value");
  }
  if (!options_.armParam.empty()) {
    // The event's own parameter wins; the user property is a fallback for when it is absent.
    row.arm = TextParam(params, options_.armParam);
    if (!row.arm && r.contains("user_properties"))
      row.arm = TextParam(r["user_properties"], options_.armParam);
  }
  return row;
}

void ExportReader::ReadFile(const std::filesystem::path& path, const Sink& sink, ExportReading& reading,
                            std::uint64_t& bytes) const {
  // An uncompressed file opens here too: zlib passes its bytes through unchanged.
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) {
    reading.refused = fmt::format("{}: cannot read", path.string());
    return;
  }
  ++reading.files;
  std::string line, why;
  std::vector<char> buffer(1 << 16);
  std::uint64_t number = 0, good = 0, bad = 0;
  bool tooLong = false;
  // Ends the current line. Blank lines advance the number, so that reported positions match the
  // file, but count as neither good nor bad.
  auto finish = [&] {
    ++number;
    if (tooLong || line.find_first_not_of(" \t\r") != std::string::npos) {
      std::optional<ExportRow> row;
      if (tooLong)
        why = fmt::format("a row longer than {} bytes", options_.maxRowBytes);
      else
        row = ReadRow(line, why);
      if (row) {
        ++good;
        ++reading.rows;
        // The row is gone once finish returns, so the sink has to copy what it keeps.
        sink(*row);
      } else {
        ++bad;
        ++reading.badRows;
        if (reading.firstBad.size() < kNamedBadRows)
          reading.firstBad.push_back(fmt::format("{}:{}: {}", path.string(), number, why));
      }
    }
    line.clear();
    tooLong = false;
  };
  for (;;) {
    const int n = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n < 0) {
      reading.refused = fmt::format("{}: not readable (a damaged compressed file?)", path.string());
      break;
    }
    if (n == 0) break;
    bytes += static_cast<std::uint64_t>(n);
    // The total is of unpacked bytes over the files of one Read, so a small compressed file that
    // unpacks to a huge text is stopped as well.
    if (bytes > options_.maxBytes) {
      reading.refused = fmt::format("the export is larger than {} GB of text", options_.maxBytes >> 30);
      break;
    }
    for (int i = 0; i < n; ++i) {
      const char c = buffer[static_cast<std::size_t>(i)];
      if (c == '\n') {
        finish();
      } else if (!tooLong) {
        // A line of exactly maxRowBytes is still taken. One byte more discards what was held, and
        // the rest is skipped up to the newline, so the memory for a line stays bounded.
        if (line.size() >= options_.maxRowBytes) {
          tooLong = true;
          line.clear();
        } else {
          line.push_back(c);
        }
      }
    }
  }
  // The last line of a file may lack its newline and would otherwise be lost.
  if (!line.empty() || tooLong) finish();
  gzclose(in);
  // These are this file's own counts, so rows read from earlier files do not hide a file of the
  // wrong kind. A file of blank lines alone passes. The reason quoted is that of the last bad row.
  if (!reading.refused && good == 0 && bad > 0)
    reading.refused = fmt::format(
        "{}: not newline-delimited JSON rows of an analytics export (no row reads: {})", path.string(), why);
}

ExportReading ExportReader::Read(const std::vector<std::filesystem::path>& paths, const Sink& sink) const {
  ExportReading reading;
  std::string error;
  const std::vector<std::filesystem::path> files = FilesOf(paths, error);
  if (!error.empty()) return reading.refused = error, reading;
  std::uint64_t bytes = 0;
  for (const auto& file : files) {
    ReadFile(file, sink, reading, bytes);
    if (reading.refused) return reading;
  }
  if (reading.rows == 0) reading.refused = "the export holds no row";
  return reading;
}

}  // namespace tune
