#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/ReportPage.h"

namespace report {

// The parts of a fleet page that compare arms (the same players under each configuration) or a
// template's variants (different players): a verdict card per arm on the first screen, a forest plot
// of the headline figures' relative differences, the paired revenue-per-install difference by cohort
// day, and the full table of every figure, folded. From the arms document (`arms`, each after the
// control with `against_control` and `verdict`; `pairing` "unpaired" for variants).
class ComparisonSections {
 public:
  ComparisonSections(const nlohmann::ordered_json& doc, ReportPage& page);

  // "timer60, timer15 against shipped".
  [[nodiscard]] std::string Subject() const;
  [[nodiscard]] bool Unpaired() const;
  void Verdicts();
  void Differences();

 private:
  struct Compared {
    std::size_t index;  // the arm's place in the document, the control 0
    std::string name;
    const nlohmann::ordered_json* arm;
  };
  [[nodiscard]] Card VerdictCard(const Compared& c) const;
  [[nodiscard]] std::string PowerNote(const Compared& c, const char* key) const;
  void Forest();
  void RevenueByDay();
  void FullTable();

  const nlohmann::ordered_json& doc_;
  ReportPage& page_;
  std::string control_;
  std::vector<Compared> compared_;
};

}  // namespace report
