#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fleet/compare/Variants.h"

namespace fleet {

// The variants of a template as one JSON document in the shape of a comparison of arms, so whatever
// reads one reads the other: {settings, pairing: "unpaired", template: {file, version}, control (the
// reference's name), reference: {name, why}, arms: [{name, conditions, players, setup, figures, and after
// the reference against_control and verdict}]}. `file` is the template's path as given.
[[nodiscard]] nlohmann::ordered_json VariantsJson(const VariantsFigures& figures, const std::string& file);

// The variants for a terminal: each variant with its players, a table of the headline figures of
// each against the reference, then the verdict lines.
[[nodiscard]] std::string VariantsText(const VariantsFigures& figures, const std::string& file);

// `dir`/variants.csv (one row per variant and figure against the reference), `dir`/variant_list.csv
// (each variant's name, folder, players and conditions) and each variant's own fleet tables in
// `dir`/variants/FOLDER/, every file written aside and renamed.
void WriteVariantsCsv(const VariantsFigures& figures, const std::filesystem::path& dir);

// The folder of each variant's tables: its name with every character other than letters, digits, '_',
// '-' and '.' made '_', never starting with '.', at most 48 characters, made unique with "-2", "-3"...
[[nodiscard]] std::vector<std::string> VariantFolders(const VariantsFigures& figures);

}  // namespace fleet
