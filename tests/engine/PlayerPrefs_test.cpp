#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/PlayerPrefs.h"

namespace {

std::filesystem::path TempFolder(const char* name) {
  auto p =
      std::filesystem::temp_directory_path() / (std::string("howl-") + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(p);
  return p;
}

TEST(PlayerPrefs, TypedValuesWithDefaults) {
  engine::PlayerPrefs prefs;
  EXPECT_EQ(prefs.GetInt("TotalCoins"), 0);
  EXPECT_EQ(prefs.GetInt("UnlockedLevels", 1), 1);
  prefs.SetInt("TotalCoins", 107);
  prefs.SetFloat("Volume", 0.5f);
  prefs.SetString("Name", "it's \"quoted\"; DROP TABLE prefs");
  EXPECT_EQ(prefs.GetInt("TotalCoins"), 107);
  EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.5f);
  EXPECT_EQ(prefs.GetString("Name"), "it's \"quoted\"; DROP TABLE prefs");
  prefs.SetFloat("TotalCoins", 2.5f);  // a write replaces the type too
  EXPECT_EQ(prefs.Get("TotalCoins"), engine::PlayerPrefs::Value{2.5f});
  EXPECT_TRUE(prefs.HasKey("Name"));
  prefs.DeleteKey("Name");
  EXPECT_FALSE(prefs.HasKey("Name"));
  EXPECT_EQ(prefs.Entries().size(), 2u);
  prefs.DeleteAll();
  EXPECT_TRUE(prefs.Entries().empty());
}

// Every store of every worker of a fleet allocates through SQLite: its process-wide allocation
// statistics, kept behind one mutex, would have the workers queue on it. They stay off, so the library
// counts no memory in use however much the stores hold.
TEST(PlayerPrefs, StoresKeepNoProcessWideAllocationStatisticsForWorkersToQueueOn) {
  engine::PlayerPrefs prefs;
  for (int i = 0; i < 200; ++i) prefs.SetString("Key" + std::to_string(i), std::string(100, 'x'));
  EXPECT_EQ(prefs.Entries().size(), 200u);
  EXPECT_EQ(sqlite3_memory_used(), 0);
}

TEST(PlayerPrefs, WriteSurvivesAKilledProcessAndIsReadByAnother) {
  auto folder = TempFolder("kill");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::PlayerPrefs prefs;
    prefs.Open(folder);
    prefs.SetInt("SelectedLevel", 4);
    prefs.SetString("look", "grey");
    raise(SIGKILL);  // no destructor, no close, no checkpoint
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  engine::PlayerPrefs prefs;
  prefs.Open(folder);
  EXPECT_EQ(prefs.GetInt("SelectedLevel"), 4);
  EXPECT_EQ(prefs.GetString("look"), "grey");
  std::filesystem::remove_all(folder);
}

TEST(PlayerPrefs, UnusableFolderIsAClearError) {
  auto file = TempFolder("file");
  std::filesystem::create_directories(file.parent_path());
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
  }
  engine::PlayerPrefs prefs;
  EXPECT_THROW(prefs.Open(file / "sub"), std::runtime_error);
  std::filesystem::remove(file);
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes rows straight into the store's file, as another program or a damaged disk could.
void Raw(const std::filesystem::path& folder, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(PlayerPrefs, AStoredValueThatDoesNotMatchItsTypeReadsAsTheDefaultWithOneWarning) {
  auto folder = TempFolder("types");
  {
    engine::PlayerPrefs prefs;
    prefs.Open(folder);
    prefs.SetInt("Fine", 3);
  }
  Raw(folder,
      "INSERT INTO prefs VALUES ('UnlockedLevels', 0, 'six'), ('TotalCoins', 0, NULL), "
      "('Volume', 1, 'loud'), ('Name', 2, 5), ('Odd', 9, 1), ('Huge', 0, 9000000000)");
  engine::PlayerPrefs prefs;
  prefs.Open(folder);
  std::vector<std::string> warnings;
  prefs.SetWarningSink([&](std::string_view line) { warnings.emplace_back(line); });
  EXPECT_EQ(prefs.GetInt("UnlockedLevels", 1), 1);
  EXPECT_EQ(prefs.GetInt("UnlockedLevels", 1), 1);
  EXPECT_EQ(prefs.GetInt("TotalCoins", 7), 7);
  EXPECT_EQ(prefs.GetInt("Huge", 2), 2);
  EXPECT_FLOAT_EQ(prefs.GetFloat("Volume", 0.5f), 0.5f);
  EXPECT_EQ(prefs.GetString("Name", "none"), "none");
  EXPECT_FALSE(prefs.HasKey("Odd"));
  EXPECT_EQ(prefs.GetInt("Fine"), 3);
  // Another type's read gives the default too, as on the device.
  EXPECT_EQ(prefs.GetString("Fine", "none"), "none");
  ASSERT_EQ(warnings.size(), 7u);  // once per key
  EXPECT_NE(warnings[0].find("'UnlockedLevels'"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[6].find("key 'Fine': it holds an int, read as a text"), std::string::npos)
      << warnings[6];
  ASSERT_EQ(prefs.Entries().size(), 1u);  // the unreadable ones are absent from the list too
  // None of them is written over: the run's writes to them are dropped, the stored rows stay.
  for (const char* key : {"UnlockedLevels", "TotalCoins", "Huge", "Fine"}) prefs.SetInt(key, 99);
  prefs.SetFloat("Volume", 1);
  prefs.SetString("Name", "x");
  const auto misread = prefs.Misread([](std::string_view key) {
    return key == "Fine" ? std::optional(engine::PlayerPrefs::Type::Text) : std::nullopt;
  });
  EXPECT_EQ(misread.size(), 7u);
  EXPECT_EQ(misread.front(), "key 'Fine': it holds an int, read as a text");
  EXPECT_EQ(prefs.Get("Fine"), engine::PlayerPrefs::Value{3});
  EXPECT_EQ(warnings.size(), 7u);
  prefs.DeleteKey("Fine");  // removed, it can be written again
  prefs.SetInt("Fine", 4);
  EXPECT_EQ(prefs.GetInt("Fine"), 4);
  std::filesystem::remove_all(folder);
}

TEST(PlayerPrefs, ReadingOnlyLeavesTheFileAsItIsAndRefusesWrites) {
  auto folder = TempFolder("readonly");
  {
    engine::PlayerPrefs prefs;
    prefs.Open(folder);
    prefs.SetInt("TotalCoins", 40);
  }
  const std::string before = Bytes(folder / "prefs.sqlite");
  {
    engine::PlayerPrefs writer;  // a game still running beside the reader
    writer.Open(folder);
    engine::PlayerPrefs reader;
    reader.OpenReadOnly(folder);
    EXPECT_EQ(reader.GetInt("TotalCoins"), 40);
    EXPECT_THROW(reader.SetInt("TotalCoins", 1), std::runtime_error);
    EXPECT_THROW(reader.DeleteKey("TotalCoins"), std::runtime_error);
    writer.SetInt("TotalCoins", 41);
    EXPECT_EQ(reader.GetInt("TotalCoins"), 41);
  }
  engine::PlayerPrefs prefs;
  prefs.OpenReadOnly(folder);
  EXPECT_EQ(prefs.GetInt("TotalCoins"), 41);
  const std::string after = Bytes(folder / "prefs.sqlite");
  engine::PlayerPrefs again;
  again.OpenReadOnly(folder);
  EXPECT_EQ(again.Entries().size(), 1u);
  EXPECT_EQ(Bytes(folder / "prefs.sqlite"), after);  // reading wrote nothing
  EXPECT_NE(before, after);
  std::filesystem::remove_all(folder);
}

TEST(PlayerPrefs, ADamagedStoreIsRefusedAndKeptNeverTakenForANewInstall) {
  auto folder = TempFolder("damaged");
  {
    engine::PlayerPrefs prefs;
    prefs.Open(folder);
    for (int i = 0; i < 8; ++i) prefs.SetInt("key" + std::to_string(i), i);
  }
  // Zero the page of the key index, as a bad sector would.
  int root = 0, pageSize = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                       "WHERE name = 'sqlite_autoindex_prefs_1'",
                       -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    root = sqlite3_column_int(s, 0);
    pageSize = sqlite3_column_int(s, 1);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  {
    std::fstream f(folder / "prefs.sqlite", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(root - 1) * pageSize);
    f.write(std::string(static_cast<std::size_t>(pageSize), '\0').data(), pageSize);
  }
  const std::string damaged = Bytes(folder / "prefs.sqlite");
  for (bool readOnly : {false, true}) {
    engine::PlayerPrefs prefs;
    try {
      readOnly ? prefs.OpenReadOnly(folder) : prefs.Open(folder);
      ADD_FAILURE() << "a damaged store was opened";
    } catch (const std::runtime_error& e) {
      std::string why = e.what();
      EXPECT_NE(why.find("is damaged"), std::string::npos) << why;
      EXPECT_NE(why.find("move it away"), std::string::npos) << why;
      EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
  }
  EXPECT_EQ(Bytes(folder / "prefs.sqlite"), damaged);
  std::filesystem::remove_all(folder);
}

// The wait for a lock held by another process comes before the switch to WAL, which needs one.
TEST(PlayerPrefs, OpeningWaitsForABriefLockOfAnotherProcess) {
  auto folder = TempFolder("busy");
  std::filesystem::create_directories(folder);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "prefs.sqlite").c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "CREATE TABLE other (x); BEGIN EXCLUSIVE; INSERT INTO other VALUES (1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::thread release([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the other process's moment
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  });
  engine::PlayerPrefs prefs;
  EXPECT_NO_THROW(prefs.Open(folder));
  release.join();
  sqlite3_close(holder);
  std::filesystem::remove_all(folder);
}

}  // namespace
