#include "app/OutputPath.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace app {

namespace {

namespace fs = std::filesystem;

// Why `folder` (made when missing) could not hold an output; empty when it can.
std::string FolderProblem(const fs::path& folder) {
  fs::path existing = folder.empty() ? fs::path(".") : folder;
  std::error_code error;
  while (!fs::exists(existing, error) && existing.has_relative_path()) existing = existing.parent_path();
  if (existing.empty()) existing = ".";
  if (!fs::is_directory(existing, error)) return existing.string() + " is not a folder";
  if (access(existing.c_str(), W_OK | X_OK) != 0) return "cannot write in the folder " + existing.string();
  return {};
}

std::string FileProblem(const std::string& text) {
  if (text.empty()) return "takes a file name, not an empty text";
  const fs::path file(text);
  std::error_code error;
  if (fs::is_directory(file, error) || !file.has_filename()) return text + " is a folder, not a file";
  const std::string problem = FolderProblem(file.parent_path());
  return problem.empty() ? problem : "cannot write " + text + ": " + problem;
}

std::string FolderProblemOf(const std::string& text) {
  if (text.empty()) return "takes a folder name, not an empty text";
  const std::string problem = FolderProblem(fs::path(text));
  return problem.empty() ? problem : "cannot write in " + text + ": " + problem;
}

void Make(const std::string& option, const fs::path& folder) {
  std::error_code error;
  if (folder.empty() || fs::is_directory(folder, error)) return;
  fs::create_directories(folder, error);
  if (error) throw std::invalid_argument(option + ": cannot make the folder " + folder.string());
}

}  // namespace

CLI::Validator OutputFile() {
  return CLI::Validator(FileProblem, "FILE");
}

CLI::Validator OutputFolder() {
  return CLI::Validator(FolderProblemOf, "DIR");
}

void MakeFolderOf(const std::string& option, const std::string& file) {
  if (!file.empty()) Make(option, fs::path(file).parent_path());
}

void MakeFolder(const std::string& option, const std::string& folder) {
  if (!folder.empty()) Make(option, fs::path(folder));
}

}  // namespace app
