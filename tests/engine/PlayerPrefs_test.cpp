#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/PlayerPrefs.h"

namespace {

std::filesystem::path TempFolder(const char* name) {
  auto p = std::filesystem::temp_directory_path() / (std::string("howl-") + name + "-" + std::to_string(getpid()));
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
  // Another type's read gives the default, as on the device.
  EXPECT_EQ(prefs.GetInt("Volume", -1), -1);
  EXPECT_EQ(prefs.GetString("TotalCoins", "none"), "none");
  prefs.SetFloat("TotalCoins", 2.5f);  // a write replaces the type too
  EXPECT_EQ(prefs.GetInt("TotalCoins", -1), -1);
  EXPECT_TRUE(prefs.HasKey("Name"));
  prefs.DeleteKey("Name");
  EXPECT_FALSE(prefs.HasKey("Name"));
  EXPECT_EQ(prefs.Entries().size(), 2u);
  prefs.DeleteAll();
  EXPECT_TRUE(prefs.Entries().empty());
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
  { std::FILE* f = std::fopen(file.c_str(), "w"); std::fclose(f); }
  engine::PlayerPrefs prefs;
  EXPECT_THROW(prefs.Open(file / "sub"), std::runtime_error);
  std::filesystem::remove(file);
}

}  // namespace
