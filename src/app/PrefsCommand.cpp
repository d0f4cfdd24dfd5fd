#include <fmt/core.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "app/Commands.h"
#include "app/DataFolder.h"
#include "app/DataFolderLock.h"
#include "app/TerminalText.h"
#include "engine/PlayerPrefs.h"

namespace app {

namespace {

using engine::PlayerPrefs;

const std::map<std::string, PlayerPrefs::Type> kTypes = {
    {"int", PlayerPrefs::Type::Int}, {"float", PlayerPrefs::Type::Float}, {"text", PlayerPrefs::Type::Text}};

const char* TypeName(const PlayerPrefs::Value& v) {
  static constexpr const char* names[] = {"int", "float", "text"};
  return names[v.index()];
}

std::string Show(const PlayerPrefs::Value& v) {
  return std::visit([](const auto& x) { return fmt::format("{}", x); }, v);
}

nlohmann::json ToJson(const PlayerPrefs::Value& v) {
  // A float goes out as its shortest text (0.1, not 0.100000001490116).
  if (std::holds_alternative<float>(v)) return std::stod(Show(v));
  return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}

// Parses the whole of `text` as a finite number of type T, or nothing.
template <class T>
std::optional<T> ParseNumber(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The store of the command's data folder. Reading commands never create a folder or a file.
class Store {
 public:
  explicit Store(const DataFolder& folder) : dir_(folder.Resolve()) {}

  [[nodiscard]] bool Exists() const { return std::filesystem::exists(dir_ / PlayerPrefs::kFileName); }
  // Null when there is no store yet. Opened for reading only: a running game may write meanwhile.
  PlayerPrefs* ForReading() {
    if (!Exists()) return nullptr;
    if (!prefs_) {
      prefs_ = std::make_unique<PlayerPrefs>();
      prefs_->OpenReadOnly(dir_);
    }
    return prefs_.get();
  }
  // The folder's one writer: refused while a game runs on it.
  PlayerPrefs& ForWriting() {
    if (!prefs_) {
      lock_ = DataFolderLock::Acquire(dir_, "howl prefs");
      prefs_ = std::make_unique<PlayerPrefs>();
      prefs_->Open(dir_);
    }
    return *prefs_;
  }

 private:
  std::filesystem::path dir_;
  std::optional<DataFolderLock> lock_;
  std::unique_ptr<PlayerPrefs> prefs_;
};

int List(Store& store, bool json) {
  PlayerPrefs* prefs = store.ForReading();
  auto entries = prefs ? prefs->Entries() : std::vector<PlayerPrefs::Entry>{};
  if (json) {
    auto out = nlohmann::json::array();
    for (const auto& e : entries)
      out.push_back({{"key", e.key}, {"type", TypeName(e.value)}, {"value", ToJson(e.value)}});
    fmt::print("{}\n", out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    return 0;
  }
  for (const auto& e : entries)
    fmt::print("{}\t{}\t{}\n", EscapeControls(e.key), TypeName(e.value), EscapeControls(Show(e.value)));
  return 0;
}

int Get(Store& store, const std::string& key) {
  PlayerPrefs* prefs = store.ForReading();
  auto value = prefs ? prefs->Get(key) : std::nullopt;
  if (!value) {
    fmt::print(stderr, "howl prefs: no key '{}'\n", key);
    return 1;
  }
  fmt::print("{}\n", Show(*value));
  return 0;
}

int Set(Store& store, const std::string& key, const std::string& text, const std::string& type) {
  switch (kTypes.at(type)) {
    case PlayerPrefs::Type::Int:
      if (auto v = ParseNumber<int>(text)) return store.ForWriting().SetInt(key, *v), 0;
      break;
    case PlayerPrefs::Type::Float:
      if (auto v = ParseNumber<float>(text)) return store.ForWriting().SetFloat(key, *v), 0;
      break;
    case PlayerPrefs::Type::Text:
      return store.ForWriting().SetString(key, text), 0;
  }
  fmt::print(stderr, "howl prefs: '{}' is not a valid {} value\n", text, type);
  return 2;
}

int Delete(Store& store, const std::string& key) {
  PlayerPrefs* prefs = store.Exists() ? &store.ForWriting() : nullptr;
  if (!prefs || !prefs->Stored(key)) {
    fmt::print(stderr, "howl prefs: no key '{}'\n", key);
    return 1;
  }
  prefs->DeleteKey(key);
  return 0;
}

// Runs `body` on the store, turning a store failure into a message and exit code 2.
template <class Body>
void Run(const DataFolder& folder, int& exitCode, Body body) {
  try {
    Store store(folder);
    exitCode = body(store);
  } catch (const std::exception& e) {
    std::string_view why = e.what();
    if (why.rfind("prefs: ", 0) == 0) why.remove_prefix(7);  // the store's own prefix
    fmt::print(stderr, "howl prefs: {}\n", why);
    exitCode = 2;
  }
}

struct PrefsOptions {
  DataFolder folder;
  std::string key;
  std::string value;
  std::string type = "int";
  bool json = false;
};

}  // namespace

void AddPrefsCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PrefsOptions>();
  auto* prefs = app.add_subcommand("prefs", "Inspect and edit the game's saved key-value store");
  prefs->require_subcommand(1);

  auto* list = prefs->add_subcommand("list", "List every key with its type and value");
  list->add_flag("--json", options->json, "Machine-readable output");
  list->callback([options, &exitCode] {
    Run(options->folder, exitCode, [&](Store& s) { return List(s, options->json); });
  });

  auto* get = prefs->add_subcommand("get", "Print the bare value of a key");
  get->add_option("KEY", options->key)->required();
  get->callback([options, &exitCode] {
    Run(options->folder, exitCode, [&](Store& s) { return Get(s, options->key); });
  });

  auto* set = prefs->add_subcommand("set", "Store a value under a key");
  set->add_option("KEY", options->key)->required();
  set->add_option("VALUE", options->value)->required();
  set->add_option("--type", options->type, "int, float or text")
      ->check(CLI::IsMember({"int", "float", "text"}))
      ->capture_default_str();
  set->callback([options, &exitCode] {
    Run(options->folder, exitCode,
        [&](Store& s) { return Set(s, options->key, options->value, options->type); });
  });

  auto* del = prefs->add_subcommand("delete", "Remove a key");
  del->add_option("KEY", options->key)->required();
  del->callback([options, &exitCode] {
    Run(options->folder, exitCode, [&](Store& s) { return Delete(s, options->key); });
  });

  for (auto* command : {list, get, set, del}) options->folder.AddOption(*command);
}

}  // namespace app
