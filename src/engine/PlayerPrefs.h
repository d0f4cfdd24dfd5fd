#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent key-value store of ints, floats and texts, on a SQLite database (a file in the
// data folder, or in memory for tests). Every write is its own committed statement in WAL mode, so
// a value whose Set returned survives a crash or kill of the process. A read of a key stored with
// another type gives the default, as on the device; so does a value whose stored form does not
// match its type (text or nothing under an int key). Either way the key is warned about once and
// its stored value is never written over by this store: only a deletion, or a store opened anew,
// replaces it.
class PlayerPrefs {
 public:
  enum class Type { Int = 0, Float = 1, Text = 2 };
  using Value = std::variant<int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  // In memory until `Open` is called.
  PlayerPrefs();
  ~PlayerPrefs();
  PlayerPrefs(const PlayerPrefs&) = delete;
  PlayerPrefs& operator=(const PlayerPrefs&) = delete;

  // Opens (creating as needed) the store in `folder`/prefs.sqlite. Throws std::runtime_error
  // with the reason when the folder or file cannot be used, or in one line how to recover when the
  // file is damaged (the file is left as it is).
  void Open(const std::filesystem::path& folder);
  // Opens the existing store in `folder` for reading only: the file is not changed, and another
  // process may write to it meanwhile. Writes then throw. Same errors as `Open`.
  void OpenReadOnly(const std::filesystem::path& folder);
  void OpenInMemory();
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  [[nodiscard]] std::optional<Value> Get(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  [[nodiscard]] bool HasKey(std::string_view key) const;
  // Whether `key` has a stored row, readable or not.
  [[nodiscard]] bool Stored(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes are durable when they return; kept for the scripts that call it.
  void Save() {}
  [[nodiscard]] std::vector<Entry> Entries() const;
  // One line for each stored key that cannot be read: its stored form does not match its type, or
  // `readAs` names another type than the stored one. Nothing is warned about.
  [[nodiscard]] std::vector<std::string> Misread(
      const std::function<std::optional<Type>(std::string_view)>& readAs) const;
  // The whole database as the bytes of a SQLite file, for a copy written elsewhere.
  [[nodiscard]] std::string Serialized() const;
  // Where warnings go (a stored value that cannot be read); stderr until set.
  void SetWarningSink(std::function<void(std::string_view)> sink) { warn_ = std::move(sink); }

  // What SQLite's quick check finds wrong with `db`, in one line; "" when nothing. Throws when the
  // database is locked past the wait.
  static std::string IntegrityProblem(sqlite3* db);

  // The store's file name in a data folder.
  static constexpr const char* kFileName = "prefs.sqlite";

 private:
  void OpenDatabase(const std::string& uri, int flags);
  void CheckIntegrity();
  void Warn(std::string_view key, std::string_view problem) const;
  [[nodiscard]] std::optional<Value> Read(std::string_view key, Type asked) const;
  void PrepareStatements();
  void Close();
  sqlite3_stmt* Prepare(const char* sql) const;
  void Exec(const char* sql) const;
  template <class Bind>
  void Write(std::string_view key, Type type, Bind&& bind);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  std::filesystem::path path_;
  bool readOnly_ = false;
  std::function<void(std::string_view)> warn_;
  mutable std::set<std::string, std::less<>> unreadable_;  // warned about, never written over
};

}  // namespace engine
