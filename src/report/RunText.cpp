#include "report/RunText.h"

namespace report {

std::string RelativeCommand(std::string command, const std::filesystem::path& folder) {
  std::string base = folder.lexically_normal().string();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base.size() <= 1) return command;
  // A path starts a word, a quoted word or the value after '='.
  auto starts = [&command](std::size_t at) {
    return at == 0 || command[at - 1] == ' ' || command[at - 1] == '\'' || command[at - 1] == '=';
  };
  for (std::size_t at = command.find(base); at != std::string::npos; at = command.find(base, at + 1)) {
    if (!starts(at)) continue;
    const std::size_t end = at + base.size();
    if (end < command.size() && command[end] == '/')
      command.erase(at, base.size() + 1);
    else if (end == command.size() || command[end] == ' ' || command[end] == '\'')
      command.replace(at, base.size(), ".");
  }
  return command;
}

}  // namespace report
