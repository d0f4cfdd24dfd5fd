#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/HowlProcess.h"
#include "engine/PlayerPrefs.h"

namespace {

using testing::HasSubstr;
using testing_support::HowlRun;

std::string Nested(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Runs of `howl` against the scratch folder as the data folder.
class Reliability : public testing_support::HowlProcessTest {
 protected:
  std::string Data() const { return " --data-dir '" + (dir_ / "data").string() + "'"; }
  HowlRun Play(const std::string& args = "") {
    return Howl("play --chapters 1-1 --open-world 0" + args + Data());
  }
  // One row straight into the events table, as any program could write it, in the latest run.
  void InsertEvent(const std::string& name, const std::string& params) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "data" / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO events (at, service, kind, name, params, install, run) "
                                 "VALUES ('2026-01-02T09:00:00.000000Z', 'firebase', 'event', ?1, ?2, "
                                 "(SELECT max(id) FROM installs), (SELECT max(id) FROM runs))",
                                 -1, &s, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, params.data(), static_cast<int>(params.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
};

// Each of these once overflowed the stack while a deeply nested value was printed.
TEST_F(Reliability, DeeplyNestedOutsideJsonIsRefusedNeverACrash) {
  auto remote = Write("remote.json", "{\"x\":" + Nested(75000) + "}");
  HowlRun r = Play(" --remote '" + remote.string() + "'");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("remote values: the document is nested deeper than"));
  EXPECT_EQ(Lines(r.err), 1) << r.err;

  for (std::size_t depth : {30000u, 100000u}) {  // under and over the size limit of the conversion data
    nlohmann::json profile = {
        {"appsflyer",
         {{"conversion_data", R"({"af_status":"Non-organic","media_source":)" + Nested(depth) + "}"}}}};
    auto file = Write("profile.json", profile.dump());
    r = Play(" --log sdk --sim-profile '" + file.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out + r.err, HasSubstr("onConversionDataSuccess - conversion data refused"));
  }

  ASSERT_EQ(Play().exitCode, 0);
  InsertEvent("Deep", Nested(100000));
  r = Howl("events --name Deep" + Data());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Deep  (parameters not shown: the document is nested deeper than 8 levels)"));
  r = Howl("events --json --name Deep" + Data());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto json = nlohmann::json::parse(r.out);
  ASSERT_EQ(json.size(), 1u);
  EXPECT_TRUE(json[0]["params"].is_null());
  EXPECT_THAT(json[0]["params_refused"].get<std::string>(), HasSubstr("nested deeper"));
}

TEST_F(Reliability, TextAfterANulByteIsReportedAsTrailingGarbageByEveryReader) {
  auto file = Write("nul.json", std::string("{\"a\":1}\0garbage", 15));
  const std::string f = " '" + file.string() + "'";
  HowlRun r = Howl("config check" + f);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.out, HasSubstr("trailing garbage after a NUL byte at offset 7"));
  for (const char* option : {"--remote", "--sim-profile", "--ads-config"}) {
    SCOPED_TRACE(option);
    r = Play(std::string(" ") + option + f);
    if (std::string(option) == "--ads-config") {  // the SDK refuses the document and runs on defaults
      EXPECT_THAT(r.out + r.err, testing::Not(HasSubstr("Segmentation")));
      continue;
    }
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("trailing garbage after a NUL byte at offset 7"));
  }
}

TEST_F(Reliability, EventNamesAndParametersAreListedWhateverARowHolds) {
  ASSERT_EQ(Play().exitCode, 0);
  InsertEvent(
      "Odd\x1b[31m",
      R"([{"name":5,"type":"int","value":1},{"name":"tab\there","value":"a\tb"},{"name":"plain","value":"x\\y"}])");
  HowlRun r = Howl("events --name Odd" + Data());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("  Odd\\x1b[31m  5=1 tab\\there=\"a\\tb\" plain=x\\y\n"));
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  r = Howl("events --summary --name Odd" + Data());
  EXPECT_THAT(r.out, HasSubstr("Odd\\x1b[31m"));
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST_F(Reliability, PrefsKeysAndTextsWithControlCharactersAreEscapedInTheList) {
  {
    engine::PlayerPrefs prefs;
    prefs.Open(dir_ / "data");
    prefs.SetInt("Key\x1b[2J\tx", 5);
    prefs.SetString("Look", "grey\nwolf");
  }
  HowlRun r = Howl("prefs list" + Data());
  EXPECT_EQ(r.out, "Key\\x1b[2J\\tx\tint\t5\nLook\ttext\tgrey\\nwolf\n");
}

TEST_F(Reliability, NumbersThatAreNotFiniteOrInRangeAreRefused) {
  for (const char* args :
       {"play --open-world 1e308", "play --open-world nan", "play --open-world inf", "play --open-world -1",
        "play --frame-rate nan", "play --frame-rate 0", "play --frame-rate 1e400",
        "play --network-drop 1:inf", "events --since nan", "prefs set F nan --type float",
        "prefs set F inf --type float", "prefs set F -inf --type float"}) {
    SCOPED_TRACE(args);
    HowlRun r = Howl(std::string(args) + Data());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, -1);                                                 // refused, not killed
    EXPECT_THAT(Lines(r.err), testing::AllOf(testing::Ge(1), testing::Le(2)))  // CLI11 adds a --help line
        << r.err;
  }
}

TEST_F(Reliability, AnEmptyOrUnusableDataFolderIsAnError) {
  auto file = Write("plain-file", "x");
  for (std::string command : {"play --fresh", "prefs list", "prefs set A 1", "events"}) {
    const std::string quoted = std::string("'").append(file.string()).append("'");
    for (const std::string& dir : {std::string("''"), quoted}) {
      SCOPED_TRACE(command + " --data-dir " + dir);
      HowlRun r = Howl(command + " --data-dir " + dir);
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(Lines(r.err), 1) << r.err;
    }
  }
  EXPECT_EQ(Bytes(file), "x");
}

// The lock's file is written by its holder: whatever stands in its place must never be written.
TEST_F(Reliability, ALockThatIsNotAPlainFileOfItsOwnIsRefusedAndNothingIsWritten) {
  const auto data = dir_ / "data";
  const auto lock = data / "howl.lock";
  const auto victim = Write("victim", "precious\n");
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"a symbolic link", [&] { std::filesystem::create_symlink("../victim", lock); }},
      {"a second name of another file", [&] { std::filesystem::create_hard_link(victim, lock); }},
      {"a folder", [&] { std::filesystem::create_directory(lock); }},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    make();
    for (const char* writer : {"prefs set X 1", "play --chapters 1-1 --open-world 0"}) {
      SCOPED_TRACE(writer);
      HowlRun r = Howl(std::string(writer) + Data());
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_THAT(r.err, HasSubstr("the lock must be a plain file"));
      EXPECT_EQ(Lines(r.err), 1) << r.err;
    }
    EXPECT_EQ(Bytes(victim), "precious\n");
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite"));
  }
}

// What a running `howl play` holds: the folder's lock, with its process id.
class HeldFolder {
 public:
  explicit HeldFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    fd_ = open((folder / "howl.lock").c_str(), O_RDWR | O_CREAT, 0644);
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    std::string holder = std::to_string(getpid()) + " howl play\n";
    EXPECT_EQ(write(fd_, holder.data(), holder.size()), static_cast<ssize_t>(holder.size()));
  }
  ~HeldFolder() { close(fd_); }

 private:
  int fd_ = -1;
};

TEST_F(Reliability, AFolderInUseRefusesASecondWriterAndServesTheReaders) {
  ASSERT_EQ(Play(" --fresh").exitCode, 0);
  const auto store = dir_ / "data" / "prefs.sqlite";
  {
    HeldFolder held(dir_ / "data");
    const std::string before = Bytes(store);
    for (const char* writer : {"play --chapters 1-1 --open-world 0", "prefs set TotalCoins 5",
                               "prefs delete Home", "events --prune"}) {
      SCOPED_TRACE(writer);
      HowlRun r = Howl(std::string(writer) + Data());
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_THAT(r.err, HasSubstr("is in use by howl play (pid " + std::to_string(getpid()) + ")"));
      EXPECT_EQ(Lines(r.err), 1) << r.err;
    }
    for (const char* reader : {"prefs list", "prefs get SelectedLevel", "events --summary"}) {
      SCOPED_TRACE(reader);
      HowlRun r = Howl(std::string(reader) + Data());
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_FALSE(r.out.empty());
    }
    EXPECT_EQ(Bytes(store), before);  // the readers changed nothing
  }
  HowlRun again = Play();  // the lock went with its holder
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr("SDK session 2"));
}

// A store in rollback-journal mode, as another program may leave it: opening it to write would turn
// it to WAL, which rewrites the file's header.
TEST_F(Reliability, ReadingCommandsChangeNothingInTheFile) {
  std::filesystem::create_directories(dir_ / "data");
  const auto store = dir_ / "data" / "prefs.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                         "INSERT INTO prefs VALUES ('TotalCoins', 0, 12)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string before = Bytes(store);
  for (const char* reader : {"prefs list", "prefs get TotalCoins", "events", "events --json"}) {
    SCOPED_TRACE(reader);
    HowlRun r = Howl(std::string(reader) + Data());
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  EXPECT_EQ(Howl("prefs get TotalCoins" + Data()).out, "12\n");
  EXPECT_EQ(Bytes(store), before);
}

TEST_F(Reliability, ADamagedStoreIsRefusedWithHowToRecoverAndKept) {
  ASSERT_EQ(Play(" --fresh").exitCode, 0);
  const auto store = dir_ / "data" / "prefs.sqlite";
  int root = 0, pageSize = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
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
    std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(root - 1) * pageSize);
    f.write(std::string(static_cast<std::size_t>(pageSize), '\0').data(), pageSize);
  }
  const std::string damaged = Bytes(store);
  for (const char* command : {"play --chapters 1-1 --open-world 0", "prefs list", "prefs get TotalCoins",
                              "prefs set TotalCoins 1", "events", "events --prune", "ads", "ads --summary"}) {
    SCOPED_TRACE(command);
    HowlRun r = Howl(std::string(command) + Data());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("is damaged"));
    EXPECT_THAT(r.err, HasSubstr("move it away"));
    EXPECT_EQ(Lines(r.err), 1) << r.err;
  }
  EXPECT_EQ(Bytes(store), damaged);
}

// Progress under a key that cannot be read as the game reads it would be played over from 0.
TEST_F(Reliability, AnUnreadableSavedKeyRefusesTheRunUntilItIsRepairedOrRemoved) {
  ASSERT_EQ(Play(" --fresh").exitCode, 0);
  const auto store = dir_ / "data" / "prefs.sqlite";
  struct Case {
    const char* key;
    const char* sql;  // the row another program left
    const char* problem;
    const char* repair;
  };
  for (const Case& c : {
           Case{"TotalCoins", "UPDATE prefs SET type = 2, value = '250' WHERE key = 'TotalCoins'",
                "key 'TotalCoins': it holds a text, read as an int", "prefs delete TotalCoins"},
           Case{"3IsPurchased", "INSERT INTO prefs VALUES ('3IsPurchased', 0, 'yes')",
                "key '3IsPurchased': its stored value does not match its type", "prefs set 3IsPurchased 1"},
           Case{"userLevelLTV", "UPDATE prefs SET type = 0, value = 1 WHERE key = 'userLevelLTV'",
                "key 'userLevelLTV': it holds an int, read as a float", "prefs delete userLevelLTV"},
       }) {
    SCOPED_TRACE(c.key);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string before = Howl("prefs list --json" + Data()).out;
    HowlRun r = Play();
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr(c.problem));
    EXPECT_THAT(r.err, HasSubstr("howl prefs delete"));
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(Howl("prefs list --json" + Data()).out, before);  // nothing played, nothing written
    ASSERT_EQ(Howl(std::string(c.repair) + Data()).exitCode, 0);
    r = Play();
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}

// A store cut short (a full disk, a bad copy) holds no database any more: never a new install.
TEST_F(Reliability, AFileThatIsNotADatabaseIsRefusedLikeDamageAndKept) {
  const auto store = dir_ / "data" / "prefs.sqlite";
  for (const std::string& bytes :
       {std::string(), std::string("S"), std::string("SQLite format 3"), std::string(100, 'x') + "\n"}) {
    SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
    std::filesystem::create_directories(store.parent_path());
    std::ofstream(store, std::ios::binary | std::ios::trunc) << bytes;
    for (const char* command : {"prefs set X 1", "play --chapters 1-1 --open-world 0", "events --prune",
                                "prefs list", "events", "ads"}) {
      SCOPED_TRACE(command);
      HowlRun r = Howl(std::string(command) + Data());
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_THAT(r.err, HasSubstr("is damaged ("));
      EXPECT_THAT(r.err, HasSubstr("move it away"));
      EXPECT_EQ(Lines(r.err), 1) << r.err;
    }
    EXPECT_EQ(Bytes(store), bytes);
  }
}

// An output that cannot be written leaves no output at all: not the others of the command, not its
// own aside copy, and never a replaced device.
TEST_F(Reliability, AnOutputThatCannotBeWrittenLeavesNoOutput) {
  const auto device = dir_ / "full";  // /dev/full's kind of node, where a fault harms nothing
  const bool root = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  std::filesystem::create_directory(dir_ / "folder.html");
  const std::string json = (dir_ / "out.json").string(), csv = (dir_ / "csv").string();
  for (const std::string& bad : {(dir_ / "folder.html").string(), device.string()}) {
    if (bad == device.string() && !root) continue;
    SCOPED_TRACE(bad);
    HowlRun r = Howl("fleet --players 2 --days 1 --quiet --json '" + json + "' --csv '" + csv +
                     "' --report '" + bad + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, testing::ContainsRegex("is not a regular file|is a folder, not a file"));
    r = Play(" --report '" + bad + "' --trace '" + (dir_ / "run.trace").string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, testing::ContainsRegex("is not a regular file|is a folder, not a file"));
  }
  EXPECT_FALSE(std::filesystem::exists(json));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "run.trace"));
  EXPECT_TRUE(!std::filesystem::exists(csv) || std::filesystem::is_empty(csv));
  EXPECT_TRUE(!root || std::filesystem::is_character_file(device));
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
    EXPECT_NE(e.path().extension(), ".partial") << e.path();
  }
}

// An input without end: each reader stops at its limit and refuses it, within a memory limit that
// reading the whole of such an input would break (not under the address sanitizer, whose shadow
// memory needs more address space than that).
TEST_F(Reliability, EveryReaderOfOutsideInputStopsReadingAtItsLimit) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "ulimit -v 4000000; ";
#endif
  const std::string zero = " /dev/zero";
  for (const char* command : {"fleet --players 1 --days 1 --quiet --population", "play --sim-profile",
                              "play --ads-config", "play --remote", "view -o page.html"}) {
    SCOPED_TRACE(command);
    std::string args = command + zero;
    if (args.starts_with("play")) args += " --chapters 1-1 --open-world 0" + Data();
    HowlRun r = testing_support::RunHowl(args, dir_ / "stderr.txt", limit);
    EXPECT_NE(r.exitCode, -1);  // an ad configuration refused leaves the run without ads: exit 0
    EXPECT_THAT(r.err, testing::ContainsRegex("larger than [0-9]+ bytes|more than the [0-9]+ MB")) << r.err;
  }
  // Inputs that the fleet takes and the players refuse later are read within the same bounds.
  for (const char* command :
       {"fleet --players 1 --days 1 --quiet --ads-config", "fleet --players 1 --days 1 --quiet --remote"}) {
    SCOPED_TRACE(command);
    HowlRun r = testing_support::RunHowl(command + zero, dir_ / "stderr.txt", limit);
    EXPECT_THAT(r.err, testing::Not(HasSubstr("bad_alloc")));
    EXPECT_NE(r.exitCode, -1);
  }
}

// A reader that cannot write the folder: root writes through any mode, so it reads as `nobody`.
std::optional<std::string> NotAWriter() {
  if (geteuid() != 0) return std::string();
  if (std::system("setpriv --version >/dev/null 2>&1") != 0) return std::nullopt;
  return std::string("setpriv --reuid=65534 --regid=65534 --clear-groups ");
}

TEST_F(Reliability, AStoreInAReadOnlyFolderIsReadOrRefusedAsReadOnlyNeverAsDamaged) {
  const std::optional<std::string> reader = NotAWriter();
  if (!reader) GTEST_SKIP() << "no way to read as a user who cannot write the folder";
  ASSERT_EQ(Play(" --fresh").exitCode, 0);
  const auto data = dir_ / "data";
  // Two more copies with a write still in the log, as a killed game leaves them: one with the
  // shared-memory file beside it, one without.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; INSERT OR REPLACE INTO prefs VALUES ('Logged', 0, 7)",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  for (const char* copy : {"logged", "logged-no-shm"}) std::filesystem::copy(data, dir_ / copy);
  sqlite3_close(db);
  std::filesystem::remove(dir_ / "logged-no-shm" / "prefs.sqlite-shm");
  ASSERT_TRUE(std::filesystem::exists(dir_ / "logged-no-shm" / "prefs.sqlite-wal"));
  for (const char* folder : {"data", "logged", "logged-no-shm"})
    std::filesystem::permissions(dir_ / folder,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  const auto as = [&](const char* folder, const char* command) {
    return testing_support::RunHowl(std::string(command) + " --data-dir '" + (dir_ / folder).string() + "'",
                                    dir_ / "stderr.txt", *reader);
  };
  for (const char* command : {"prefs list", "events --summary", "ads --summary"}) {
    SCOPED_TRACE(command);
    HowlRun r = as("data", command);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    r = as("logged-no-shm", command);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("is read-only"));
    EXPECT_THAT(r.err, testing::Not(HasSubstr("damaged")));
    EXPECT_EQ(Lines(r.err), 1) << r.err;
  }
  EXPECT_EQ(as("logged", "prefs get Logged").out, "7\n");
}

TEST_F(Reliability, PruneKeepsTheNewestEventsAndIsDocumentedByItsSetting) {
  ASSERT_EQ(Play(" --fresh").exitCode, 0);
  HowlRun r = Howl("events --prune" + Data());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("removed 0 old events"));
  r = Howl("events --json" + Data());
  auto all = nlohmann::json::parse(r.out);
  ASSERT_GT(all.size(), 5u);
  r = Howl("events --prune" + Data() + " 2>&1; HOWL_EVENTS_KEEP=5 '" + std::getenv("HOWL_BIN") +
           "' events --prune" + Data());
  EXPECT_THAT(r.out, HasSubstr("removed " + std::to_string(all.size() - 5) + " old events, kept 5"));
  auto kept = nlohmann::json::parse(Howl("events --json" + Data()).out);
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[0]["id"], all[all.size() - 5]["id"]);
}

}  // namespace
