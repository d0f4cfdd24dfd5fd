#include "engine/PlayerPrefs.h"

#include "engine/StoreFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {

// SQLite counts every allocation in process-wide statistics behind one mutex, which a fleet's
// workers, each with its own databases, then queue on. Nothing here reads those statistics. The
// setting must come before the library's first use, so it is made while the program starts.
[[maybe_unused]] const int kMemoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

void Check(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  throw std::runtime_error(std::string("prefs: ") + what + ": " +
                           (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

// Resets a statement when the scope ends, also on the error path.
struct Reset {
  sqlite3_stmt* s;
  ~Reset() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

// How quick_check begins its report on the main database.
constexpr const char* kMainPrefix = "*** in database main *** ";

void BindKey(sqlite3_stmt* s, std::string_view key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

PlayerPrefs::PlayerPrefs() {
  OpenInMemory();
}

PlayerPrefs::~PlayerPrefs() {
  Close();
}

void PlayerPrefs::Close() {
  for (sqlite3_stmt* s : {select_, upsert_, remove_}) sqlite3_finalize(s);
  select_ = upsert_ = remove_ = nullptr;
  unreadable_.clear();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void PlayerPrefs::Open(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    throw std::runtime_error("prefs: cannot create the data folder " + folder.string() + ": " + ec.message());
  path_ = folder / kFileName;
  try {
    StoreFile::RequireDatabase(path_);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string("prefs: ") + e.what());
  }
  OpenDatabase(path_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // The wait comes first: switching to WAL needs a lock that another process may hold for a moment.
  Exec("PRAGMA busy_timeout=2000");
  CheckIntegrity();
  // WAL with NORMAL sync: each committed write is in the log before the call returns, so killing
  // the process loses nothing; only a power cut could lose the last writes.
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=NORMAL");
  PrepareStatements();
}

void PlayerPrefs::OpenReadOnly(const std::filesystem::path& folder) {
  Close();
  path_ = folder / kFileName;
  try {
    db_ = StoreFile::OpenReadOnly(path_);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string("prefs: ") + e.what());
  }
  readOnly_ = true;
  PrepareStatements();
}

void PlayerPrefs::OpenInMemory() {
  path_.clear();
  OpenDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  PrepareStatements();
}

std::string PlayerPrefs::IntegrityProblem(sqlite3* db) {
  std::string verdict;
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    verdict = text ? text : "";
  }
  sqlite3_finalize(s);
  if (verdict == "ok") return {};
  const int code = rc & 0xff;
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) Check(db, rc, "check");
  if (verdict.empty()) verdict = sqlite3_errmsg(db);
  for (char& c : verdict)
    if (c == '\n') c = ' ';
  if (verdict.rfind(kMainPrefix, 0) == 0) verdict.erase(0, std::string_view(kMainPrefix).size());
  return verdict;
}

// A damaged file must never pass for an empty store: the game would start over and write over it.
void PlayerPrefs::CheckIntegrity() {
  std::string problem = IntegrityProblem(db_);
  if (problem.empty()) return;
  std::string file = path_.string();
  Close();
  throw std::runtime_error("prefs: " + StoreFile::Damaged(file, problem));
}

void PlayerPrefs::PrepareStatements() {
  if (readOnly_) {
    // A store made by another process may have no table yet: reads then find nothing.
    sqlite3_stmt* s = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    if (!found) return;
  } else {
    Exec(kSchema);
  }
  select_ = Prepare("SELECT type, value FROM prefs WHERE key = ?1");
  if (readOnly_) return;
  upsert_ = Prepare(
      "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
  remove_ = Prepare("DELETE FROM prefs WHERE key = ?1");
}

void PlayerPrefs::OpenDatabase(const std::string& uri, int flags) {
  Close();
  readOnly_ = false;
  int rc = sqlite3_open_v2(uri.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    throw std::runtime_error("prefs: cannot open " + uri + ": " + msg);
  }
}

void PlayerPrefs::Warn(std::string_view key, std::string_view problem) const {
  if (!unreadable_.insert(std::string(key)).second) return;
  std::string line = "prefs: warning: key '" + std::string(key) + "': " + std::string(problem) +
                     "; read as absent (its default), and kept as it is: nothing is written over it";
  if (warn_)
    warn_(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

sqlite3_stmt* PlayerPrefs::Prepare(const char* sql) const {
  sqlite3_stmt* s = nullptr;
  Check(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr), "prepare");
  return s;
}

void PlayerPrefs::Exec(const char* sql) const {
  Check(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql);
}

namespace {

// The value of a row of (type, value) at `column` and the next, or why it cannot be read.
std::optional<PlayerPrefs::Value> Decode(sqlite3_stmt* s, int column, std::string& problem) {
  using Type = PlayerPrefs::Type;
  using Value = PlayerPrefs::Value;
  const int type = sqlite3_column_int(s, column);
  const int stored = sqlite3_column_type(s, column + 1);
  switch (type) {
    case static_cast<int>(Type::Int):
      if (stored != SQLITE_INTEGER) break;
      {
        const sqlite3_int64 v = sqlite3_column_int64(s, column + 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) break;
        return Value{static_cast<int>(v)};
      }
    case static_cast<int>(Type::Float):
      if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) break;
      return Value{static_cast<float>(sqlite3_column_double(s, column + 1))};
    case static_cast<int>(Type::Text):
      if (stored != SQLITE_TEXT) break;
      return Value{std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, column + 1)),
                               static_cast<std::size_t>(sqlite3_column_bytes(s, column + 1)))};
    default:
      problem = "stored with an unknown type " + std::to_string(type);
      return std::nullopt;
  }
  problem = "its stored value does not match its type";
  return std::nullopt;
}

const char* TypeName(PlayerPrefs::Type type) {
  switch (type) {
    case PlayerPrefs::Type::Int:
      return "an int";
    case PlayerPrefs::Type::Float:
      return "a float";
    case PlayerPrefs::Type::Text:
      return "a text";
  }
  return "a value";
}

PlayerPrefs::Type TypeOf(const PlayerPrefs::Value& v) {
  return static_cast<PlayerPrefs::Type>(v.index());
}

}  // namespace

std::optional<PlayerPrefs::Value> PlayerPrefs::Get(std::string_view key) const {
  if (!select_) return std::nullopt;
  Reset r{select_};
  BindKey(select_, key);
  int rc = sqlite3_step(select_);
  Check(db_, rc, "read");
  if (rc != SQLITE_ROW) return std::nullopt;
  std::string problem;
  auto value = Decode(select_, 0, problem);
  if (!value) Warn(key, problem);
  return value;
}

std::optional<PlayerPrefs::Value> PlayerPrefs::Read(std::string_view key, Type asked) const {
  auto v = Get(key);
  if (!v || TypeOf(*v) == asked) return v;
  Warn(key, std::string("it holds ") + TypeName(TypeOf(*v)) + ", read as " + TypeName(asked));
  return std::nullopt;
}

std::vector<std::string> PlayerPrefs::Misread(
    const std::function<std::optional<Type>(std::string_view)>& readAs) const {
  std::vector<std::string> out;
  if (!select_) return out;
  sqlite3_stmt* s = Prepare("SELECT key, type, value FROM prefs ORDER BY key");
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                          static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    std::string problem;
    const auto value = Decode(s, 1, problem);
    const std::optional<Type> asked = readAs(key);
    if (value && asked && TypeOf(*value) != *asked)
      problem = std::string("it holds ") + TypeName(TypeOf(*value)) + ", read as " + TypeName(*asked);
    if (!problem.empty()) out.push_back("key '" + key + "': " + problem);
  }
  sqlite3_finalize(s);
  Check(db_, rc, "list");
  return out;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
  auto v = Read(key, Type::Int);
  return v ? std::get<int>(*v) : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
  auto v = Read(key, Type::Float);
  return v ? std::get<float>(*v) : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
  auto v = Read(key, Type::Text);
  return v ? std::get<std::string>(*v) : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) const {
  return Get(key).has_value();
}

bool PlayerPrefs::Stored(std::string_view key) const {
  if (!select_) return false;
  Reset r{select_};
  BindKey(select_, key);
  const int rc = sqlite3_step(select_);
  Check(db_, rc, "read");
  return rc == SQLITE_ROW;
}

template <class Bind>
void PlayerPrefs::Write(std::string_view key, Type type, Bind&& bind) {
  if (!upsert_) throw std::runtime_error("prefs: " + path_.string() + " is open for reading only");
  if (unreadable_.contains(key)) return;  // kept for its owner to repair or remove
  Reset r{upsert_};
  BindKey(upsert_, key);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
  bind(upsert_);
  Check(db_, sqlite3_step(upsert_), "write");
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  Write(key, Type::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  Write(key, Type::Float, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Write(key, Type::Text, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  if (!remove_) throw std::runtime_error("prefs: " + path_.string() + " is open for reading only");
  Reset r{remove_};
  BindKey(remove_, key);
  Check(db_, sqlite3_step(remove_), "delete");
  if (auto held = unreadable_.find(key); held != unreadable_.end()) unreadable_.erase(held);
}

void PlayerPrefs::DeleteAll() {
  Exec("DELETE FROM prefs");
  unreadable_.clear();
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::Entries() const {
  std::vector<Entry> out;
  if (!select_) return out;
  std::vector<std::string> keys;
  sqlite3_stmt* s = Prepare("SELECT key FROM prefs ORDER BY key");
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (key) keys.emplace_back(key, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  }
  sqlite3_finalize(s);
  Check(db_, rc, "list");
  for (auto& key : keys)
    if (auto v = Get(key)) out.push_back({std::move(key), std::move(*v)});
  return out;
}

std::string PlayerPrefs::Serialized() const {
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
  if (!bytes) throw std::runtime_error("prefs: cannot copy the store: out of memory");
  std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  sqlite3_free(bytes);
  return out;
}

}  // namespace engine
