#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/WholeFile.h"
#include "engine/WholeFileBatch.h"

namespace {

namespace fs = std::filesystem;

class WholeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("howl-whole-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  // Every file of the folder that a failed write may have left behind.
  std::vector<std::string> Partials() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".partial") out.push_back(e.path().filename().string());
    return out;
  }

  fs::path dir_;
};

TEST_F(WholeFileTest, ASymbolicLinkIsWrittenThroughAndStays) {
  Put("real.json", "old");
  fs::create_symlink("real.json", dir_ / "link.json");
  fs::create_symlink("link.json", dir_ / "link2.json");
  engine::WriteWhole(dir_ / "link2.json", "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link2.json"));
  EXPECT_EQ(Bytes(dir_ / "real.json"), "new");
  fs::create_symlink("absent.json", dir_ / "dangling.json");  // made where the link points
  engine::WriteWhole(dir_ / "dangling.json", "made");
  EXPECT_EQ(Bytes(dir_ / "absent.json"), "made");
  EXPECT_TRUE(Partials().empty());
}

TEST_F(WholeFileTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItIs) {
  const std::vector<std::pair<const char*, std::function<fs::path()>>> targets = {
      {"a folder", [&] { return fs::create_directory(dir_ / "folder"), dir_ / "folder"; }},
      {"a pipe", [&] { return mkfifo((dir_ / "pipe").c_str(), 0644), dir_ / "pipe"; }},
      // /dev/full's own kind of node, made here so that a fault clobbers nothing outside the test.
      {"a device",
       [&] { return mknod((dir_ / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), dir_ / "full"; }},
      {"a link to a device", [&] { return fs::create_symlink("full", dir_ / "to-full"), dir_ / "to-full"; }},
  };
  for (const auto& [what, make] : targets) {
    SCOPED_TRACE(what);
    const fs::path target = make();
    if (!fs::exists(target)) continue;  // no device nodes without root
    const fs::file_type before = fs::status(target).type();
    try {
      engine::WriteWhole(target, "text");
      ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("is not a regular file"), std::string::npos) << e.what();
    }
    EXPECT_EQ(fs::status(target).type(), before);
  }
  EXPECT_TRUE(Partials().empty());
}

// A stale aside file that is a link must not lead the write to the file it names.
TEST_F(WholeFileTest, AStaleAsideLinkIsReplacedNotFollowed) {
  const fs::path victim = Put("victim", "precious");
  fs::create_symlink("victim", dir_ / "out.json.partial");
  engine::WriteWhole(dir_ / "out.json", "new");
  EXPECT_EQ(Bytes(victim), "precious");
  EXPECT_EQ(Bytes(dir_ / "out.json"), "new");
  EXPECT_TRUE(Partials().empty());
}

// A write that fails half way (the file size limit stands in for a full disk) leaves the old file
// and no aside copy. In a child process: the limit must not reach the test runner.
TEST_F(WholeFileTest, AFailedWriteKeepsTheOldFileAndLeavesNothingAside) {
  const fs::path target = Put("out.json", "old");
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      engine::WriteWhole(target, std::string(5000, 'x'));
    } catch (const std::runtime_error&) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(Bytes(target), "old");
  EXPECT_TRUE(Partials().empty());
}

TEST_F(WholeFileTest, ABatchPutsItsFilesInPlaceTogetherOrNoneOfThem) {
  {
    engine::WholeFileBatch batch;
    engine::WriteWhole(dir_ / "a.json", "a");
    engine::WriteWhole(dir_ / "b.csv", "b");
    EXPECT_FALSE(fs::exists(dir_ / "a.json"));  // written aside until the batch commits
    batch.Commit();
  }
  EXPECT_EQ(Bytes(dir_ / "a.json"), "a");
  EXPECT_EQ(Bytes(dir_ / "b.csv"), "b");

  fs::create_directory(dir_ / "report.html");
  try {
    engine::WholeFileBatch batch;
    engine::WriteWhole(dir_ / "a.json", "a2");
    engine::WriteWhole(dir_ / "report.html", "r");  // a folder: refused
    batch.Commit();
    ADD_FAILURE() << "committed";
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Bytes(dir_ / "a.json"), "a");
  EXPECT_TRUE(Partials().empty());

  // A rename that fails once the others are in place names what was written.
  try {
    engine::WholeFileBatch batch;
    engine::WriteWhole(dir_ / "a.json", "a3");
    engine::WriteWhole(dir_ / "b.csv", "b3");
    fs::remove(dir_ / "b.csv.partial");
    batch.Commit();
    ADD_FAILURE() << "committed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("(written: " + (dir_ / "a.json").string() +
                                         "; not written: " + (dir_ / "b.csv").string() + ")"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(Bytes(dir_ / "a.json"), "a3");
  EXPECT_TRUE(Partials().empty());
}

}  // namespace
