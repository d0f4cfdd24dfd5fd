#include "engine/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <stdexcept>

#include "engine/PlayerPrefs.h"

namespace engine {

namespace {

// The first bytes of every SQLite database file.
constexpr std::string_view kMagic{"SQLite format 3\0", 16};

// "file:PATH?immutable=1", with the characters a URI gives a meaning escaped.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      std::array<char, 4> hex{};
      std::snprintf(hex.data(), hex.size(), "%%%02X", c);
      uri += hex.data();
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}

bool HasPendingLog(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(std::filesystem::path(file.string() + "-wal"), ec);
  return !ec && size > 0;
}

std::string ReadOnlyFolder(const std::filesystem::path& file) {
  return "the folder " + file.parent_path().string() + " is read-only and " + file.string() +
         " has writes in its log that need it writable; copy the folder somewhere writable and read the copy";
}

}  // namespace

void StoreFile::RequireDatabase(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return;  // absent, or unreadable: the open that follows says why
  std::array<char, kMagic.size()> head{};
  const std::size_t n = std::fread(head.data(), 1, head.size(), f);
  std::fclose(f);
  if (std::string_view(head.data(), n) != kMagic)
    throw std::runtime_error(Damaged(file.string(), n == 0 ? "it is empty" : "it is not a database"));
}

std::string StoreFile::Damaged(const std::string& file, const std::string& problem) {
  return file + " is damaged" + (problem.empty() ? "" : " (" + problem + ")") +
         "; it is kept as it is: move it away to start as a new install, or put back a copy";
}

bool StoreFile::FolderWritable(const std::filesystem::path& folder) {
  const std::filesystem::path where = folder.empty() ? "." : folder;
  return faccessat(AT_FDCWD, where.c_str(), W_OK, AT_EACCESS) == 0;
}

sqlite3* StoreFile::OpenReadOnly(const std::filesystem::path& file) {
  RequireDatabase(file);
  const bool writable = FolderWritable(file.parent_path());
  if (!writable && HasPendingLog(file)) {
    // SQLite reads a log in a read-only folder only through an existing shared-memory file.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(file.string() + "-shm"), ec))
      throw std::runtime_error(ReadOnlyFolder(file));
  }
  const std::string name = writable || HasPendingLog(file) ? file.string() : ImmutableUri(file.string());
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file.string() + ": " + why);
  }
  sqlite3_busy_timeout(db, 2000);
  std::string problem;
  try {
    problem = PlayerPrefs::IntegrityProblem(db);
  } catch (const std::runtime_error&) {  // locked past the wait
    sqlite3_close(db);
    throw std::runtime_error(file.string() + " is locked by another process (a run still going?); try again");
  }
  if (problem.empty()) return db;
  const int code = sqlite3_errcode(db) & 0xff;
  sqlite3_close(db);
  if (!writable && (code == SQLITE_READONLY || code == SQLITE_CANTOPEN))
    throw std::runtime_error(ReadOnlyFolder(file));
  throw std::runtime_error(Damaged(file.string(), problem));
}

}  // namespace engine
