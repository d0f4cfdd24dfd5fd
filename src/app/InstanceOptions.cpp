#include "app/InstanceOptions.h"

#include <cctype>
#include <memory>
#include <vector>

namespace app {

namespace {

// The longest signal value taken: signals are short facts about the player, and text compared
// with patterns stays small.
constexpr std::size_t kMaxSignalText = 256;

}  // namespace

void InstanceOptions::AddOptions(CLI::App& command) {
  command.add_option("--country", country, "Country of the device (ISO 3166-1 alpha-2 code, either case)")
      ->check(CLI::Validator(
          [](const std::string& code) {
            const bool letters = code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) &&
                                 std::isalpha(static_cast<unsigned char>(code[1]));
            return letters ? std::string() : "a country is a two-letter code such as US or de";
          },
          "CC"))
      ->capture_default_str();
  command.add_option("--language", language, "Language of the device (en, en-US, de-DE, ...)")
      ->capture_default_str();
  command.add_option(
      "--app-id", appId,
      "The app's id for app.id conditions (default: any Android app id, 1:<project>:android:<app>)");
  auto* signals = &this->signals;
  command
      .add_option_function<std::vector<std::string>>(
          "--signal",
          [signals](const std::vector<std::string>& given) {
            for (const std::string& pair : given) {
              const std::size_t eq = pair.find('=');
              if (!signals->emplace(pair.substr(0, eq), pair.substr(eq + 1)).second)
                throw CLI::ValidationError("--signal",
                                           "the signal " + pair.substr(0, eq) + " is given twice");
            }
          },
          "A custom signal sent with the fetch, KEY=VALUE (repeat for more): what customSignal "
          "conditions of a template compare, as a text, a number or a version")
      ->check(CLI::Validator(
          [](const std::string& pair) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0)
              return std::string("a signal is KEY=VALUE, such as chapter=5");
            if (pair.size() - eq - 1 > kMaxSignalText)
              return "a signal's value is at most " + std::to_string(kMaxSignalText) + " characters";
            return std::string();
          },
          "KEY=VALUE"));
}

sim::AppInstance InstanceOptions::Instance(std::string id, std::string version) const {
  sim::AppInstance instance;
  instance.randomizationId = std::move(id);
  instance.country = country;
  for (char& c : instance.country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  instance.language = language;
  instance.appId = appId;
  instance.signals = signals;
  instance.version = std::move(version);
  return instance;
}

std::string RandomizationId(std::uint32_t seed, std::int64_t installCounter) {
  return sim::RandomizationIdFor("howl play " + std::to_string(seed) + " install " +
                                 std::to_string(installCounter));
}

}  // namespace app
