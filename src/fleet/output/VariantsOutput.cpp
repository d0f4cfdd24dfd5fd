/*
 * Reports a fleet split into variants of a template as JSON, terminal text and CSV files. All
 * three rely on the same layout: the first variant is the reference, fleets runs parallel to
 * variants, and comparisons[v - 1] sets variant v against the reference. The tables and figures
 * themselves come from the shared arms and fleet writers, and this code adds the names, conditions
 * and folders around them.
 */
#include "fleet/output/VariantsOutput.h"

#include <fmt/core.h>

#include <set>
#include <stdexcept>
#include <system_error>

#include "fleet/output/ArmsOutput.h"
#include "fleet/output/FleetOutput.h"

namespace fleet {

namespace {

using Json = nlohmann::ordered_json;

// Counted in bytes of the variant's name. A suffix for a repeated name comes on top, so a folder's
// name can be a little longer.
constexpr std::size_t kMaxFolderLength = 48;

std::string Why(const VariantsFigures& f) {
  return f.referenceIsDefault ? "no condition decided its players' values"
                              : "the largest: some condition decided every player's values";
}

std::string ConditionsText(const std::vector<std::string>& conditions) {
  std::string text;
  for (const std::string& c : conditions) text += (text.empty() ? "" : ", ") + c;
  return text;
}

std::string TemplateText(const VariantsFigures& f, const std::string& file) {
  return f.templateVersion.empty() ? file : fmt::format("{} (version {})", file, f.templateVersion);
}

}  // namespace

Json VariantsJson(const VariantsFigures& f, const std::string& file) {
  Json j;
  j["settings"] = SettingsJson(f.settings);
  j["pairing"] = "unpaired";
  j["template"] = {{"file", file},
                   {"version", f.templateVersion.empty() ? Json(nullptr) : Json(f.templateVersion)}};
  j["control"] = f.variants.empty() ? Json(nullptr) : Json(f.variants.front().name);
  j["reference"] =
      f.variants.empty() ? Json(nullptr) : Json{{"name", f.variants.front().name}, {"why", Why(f)}};
  j["arms"] = Json::array();
  for (std::size_t v = 0; v < f.variants.size(); ++v) {
    const VariantsFigures::Side& side = f.variants[v];
    Json variant;
    variant["name"] = side.name;
    variant["conditions"] = side.conditions;
    variant["players"] = side.players;
    // The conditions appear here as one joined string, or null when there are none, while the key
    // above keeps them as a list.
    variant["setup"] = {
        {"remote", file},
        {"conditions", side.conditions.empty() ? Json(nullptr) : Json(ConditionsText(side.conditions))}};
    // The reference has no comparison with itself, so its entry lacks both keys, and readers
    // should not expect them on every arm.
    if (v > 0) {
      variant["against_control"] = ComparisonJson(f.comparisons[v - 1]);
      variant["verdict"] = f.comparisons[v - 1].verdict;
    }
    variant["figures"] = FiguresJson(f.fleets[v]);
    j["arms"].push_back(std::move(variant));
  }
  return j;
}

std::string VariantsText(const VariantsFigures& f, const std::string& file) {
  std::string out = fmt::format("{} over {}, seed {}, in {} variant{} of the template {}\n",
                                Counted(f.settings.players, "player"),
                                Counted(static_cast<std::uint64_t>(f.settings.days), "day"), f.settings.seed,
                                f.variants.size(), f.variants.size() == 1 ? "" : "s", TemplateText(f, file));
  // The configuration is taken from the first fleet and printed once for all the variants.
  if (!f.fleets.empty() && !f.fleets.front().configuration.empty())
    out += fmt::format("configuration: {}\n", ConfigurationText(f.fleets.front().configuration));
  for (std::size_t v = 0; v < f.variants.size(); ++v) {
    const VariantsFigures::Side& side = f.variants[v];
    out += fmt::format(
        "  {}{}: {} player{}{}; revenue ${:.2f}, rewards lost {}\n", side.name,
        v == 0 ? fmt::format(" (reference: {})", Why(f)) : "", side.players, side.players == 1 ? "" : "s",
        side.conditions.size() > 1 ? fmt::format(" (conditions {})", ConditionsText(side.conditions)) : "",
        f.fleets[v].revenue, f.fleets[v].experience.rewardsLost);
  }
  // With a single variant there is nothing to compare, so the tables and the verdict heading are
  // left out.
  if (f.comparisons.empty()) return out + "\nOne variant: every player fetched by the same conditions.\n";
  for (std::size_t v = 1; v < f.variants.size(); ++v) {
    const ArmComparison& c = f.comparisons[v - 1];
    out += "\n" + ComparisonTable(
                      c, fmt::format("{} ({} players) against {} ({} players) (95% Welch intervals "
                                     "of unpaired groups; * excludes 0)",
                                     c.arm, f.variants[v].players, c.control, f.variants.front().players));
  }
  out += "\nVerdict\n";
  for (const ArmComparison& c : f.comparisons) out += "  " + c.verdict + "\n";
  return out;
}

// Returns one folder name per variant, in the order of f.variants, so callers can pair them by
// index. The same variants in the same order always give the same names.
std::vector<std::string> VariantFolders(const VariantsFigures& f) {
  std::vector<std::string> folders;
  std::set<std::string> taken;
  for (const VariantsFigures::Side& side : f.variants) {
    std::string base;
    for (char c : side.name.substr(0, kMaxFolderLength)) {
      // Works byte by byte and keeps only ASCII letters, digits and three marks, so separators
      // become underscores and a character of several bytes becomes several of them.
      const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
      base += kept ? c : '_';
    }
    // Covers an empty name, which becomes "_", and names such as "..", which would otherwise point
    // at the parent folder and here become "_..".
    if (base.empty() || base.front() == '.') base.insert(base.begin(), '_');
    std::string folder = base;
    // Different names can end up alike after the cut and the replacement: "a b" and "a_b" give
    // "a_b" and "a_b-2". Every candidate is checked against all the names taken so far, so a
    // variant really called "a_b-2" moves on to another one.
    for (int k = 2; !taken.insert(folder).second; ++k) folder = fmt::format("{}-{}", base, k);
    folders.push_back(folder);
  }
  return folders;
}

void WriteVariantsCsv(const VariantsFigures& f, const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw std::runtime_error("cannot make the folder " + dir.string());
  WriteWhole(dir / "variants.csv", ComparisonsCsv(f.comparisons, "variant", "reference"));
  const std::vector<std::string> folders = VariantFolders(f);
  std::string list = "variant,folder,players,reference,conditions\n";
  // The folder is written without CsvField because the characters it can hold never need quoting.
  // Names can, and so can conditions, since two or more are joined with a comma.
  for (std::size_t v = 0; v < f.variants.size(); ++v)
    list += fmt::format("{},variants/{},{},{},{}\n", CsvField(f.variants[v].name), folders[v],
                        f.variants[v].players, v == 0 ? 1 : 0,
                        CsvField(ConditionsText(f.variants[v].conditions)));
  WriteWhole(dir / "variant_list.csv", list);
  // WriteFiguresCsv creates each subfolder itself. These come last, so if one fails, the list may
  // already name folders that were not written.
  for (std::size_t v = 0; v < f.variants.size(); ++v)
    WriteFiguresCsv(f.fleets[v], dir / "variants" / folders[v]);
}

}  // namespace fleet
