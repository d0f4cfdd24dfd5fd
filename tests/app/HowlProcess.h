#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestSizes.h"

namespace testing_support {

struct HowlRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs the built `howl` (HOWL_BIN) with `args`, the test's own trusted text, keeping both outputs;
// `prefix` goes before the program (a command that runs it as another user, say).
inline HowlRun RunHowl(const std::string& args, const std::filesystem::path& errFile,
                       const std::string& prefix = "") {
  const char* bin = std::getenv("HOWL_BIN");
  std::string command = prefix + "'" + (bin ? bin : "howl") + "' " + args + " 2>'" + errFile.string() + "'";
  HowlRun r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) r.out.append(buffer.data(), n);
  int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  std::stringstream text;
  text << err.rdbuf();
  r.err = text.str();
  return r;
}

// A path in single quotes for the shell. Built by appending: GCC 12 at -O3 warns of a false overflow
// in `"'" + path.string() + "'"`.
inline std::string Quoted(const std::filesystem::path& p) {
  std::string out = "'";
  out += p.string();
  out += "'";
  return out;
}

// A scratch folder per test, and the command run against it; skipped outside ctest.
class HowlProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("HOWL_BIN")) GTEST_SKIP() << "HOWL_BIN is not set (run through ctest)";
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "howl-cmd-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                       test->test_suite_name() + "-" + test->name();
    // A parameterised case's names hold slashes ("Cases/Suite", "Test/Case"): one folder, not a chain
    // whose parents would stay behind.
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  HowlRun Howl(const std::string& args) { return RunHowl(args, dir_ / "stderr.txt"); }
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

  // What keeps a fleet small in the sanitizer builds (one-minute sessions; tests/support/TestSizes.h),
  // to append to a `howl fleet` command; nothing at full sizes.
  std::string SmallFleet() {
    if (kFullSizes) return "";
    return " --population '" + Write("short-sessions.json", R"({"sessions": {"minutes": 1}})").string() + "'";
  }

  std::filesystem::path dir_;
};

}  // namespace testing_support
