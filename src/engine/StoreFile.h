#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace engine {

// What every opener of the data folder's store checks before it trusts the file: that it is a SQLite
// database at all, that it is whole, and, for readers, that it can be read where it stands.
class StoreFile {
 public:
  // Throws std::runtime_error, in one line with how to recover, when `file` exists and is not a SQLite
  // database, whatever its size: an empty or cut file is never taken for a new store and written over.
  static void RequireDatabase(const std::filesystem::path& file);

  // Opens the existing `file` for reading only, changing nothing in it, and checks that it is whole.
  // In a folder this process cannot write, a store whose write-ahead log is empty or absent has no
  // writer, and is opened as immutable (SQLite would otherwise need to create its shared-memory file
  // there); one with writes still in its log is refused as read-only, never as damaged. Throws
  // std::runtime_error in one line.
  [[nodiscard]] static sqlite3* OpenReadOnly(const std::filesystem::path& file);

  // "FILE is damaged (PROBLEM); it is kept as it is: move it away ..." (without the parenthesis when
  // `problem` is empty).
  [[nodiscard]] static std::string Damaged(const std::string& file, const std::string& problem);

  // Whether this process may create files in `folder`.
  [[nodiscard]] static bool FolderWritable(const std::filesystem::path& folder);
};

}  // namespace engine
