#include <fmt/core.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Commands.h"

namespace app {

namespace {

// "--name" when `word` is a long option of `command` written with one dash or none.
std::string MeantOption(const CLI::App& command, const std::string& word) {
  if (word.starts_with("--")) return {};
  const std::string name = "--" + word.substr(word.starts_with("-") ? 1 : 0);
  return name.size() > 3 && command.get_option_no_throw(name) ? name : std::string();
}

// The words left over, in the order given (CLI11's own message lists them backwards), and the
// option one of them was probably meant to be.
std::string Unexpected(const CLI::App& command) {
  const std::vector<std::string> extras = command.remaining();
  std::string text = "not expected:";
  for (const std::string& word : extras) text += " " + word;
  for (const std::string& word : extras)
    if (const std::string meant = MeantOption(command, word); !meant.empty())
      return text + "; did you mean " + meant + "?";
  return text;
}

}  // namespace

int OptionError(const CLI::App& app, const CLI::ParseError& error) {
  std::string who = "howl";
  const CLI::App* command = &app;
  for (;;) {
    auto chosen = command->get_subcommands();
    if (chosen.empty()) break;
    command = chosen.front();
    who += " " + command->get_name();
  }
  std::string message = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) && !command->remaining().empty())
    message = Unexpected(*command);
  std::replace(message.begin(), message.end(), '\n', ' ');
  fmt::print(stderr, "{}: {} (see {} --help)\n", who, message, who);
  return 2;
}

}  // namespace app
