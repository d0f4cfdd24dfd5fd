#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace report {

// A table of figures under a chart. Cells are plain text (escaped when the page is written); a marked
// cell is highlighted, for example a difference whose interval excludes zero; a shaded one is coloured
// as deep as its `shade` (0 to 1), for example a share in a retention triangle.
struct Table {
  struct Cell {
    std::string text;
    bool marked = false;
    double shade = -1;  // none
  };
  std::vector<std::string> header;
  std::vector<std::vector<Cell>> rows;

  void AddRow(std::vector<Cell> row) { rows.push_back(std::move(row)); }
};

// How a figure on the first screen reads: good news, bad news, neither, or a fault to look at.
enum class Tone { Plain, Better, Worse, NoEvidence, Alert };

// A headline figure: its name, its value and, under it, its interval or what it counts.
struct Tile {
  std::string label, value, detail;
  Tone tone = Tone::Plain;
};

// A card of findings, one line each with its tone, and a closing note.
struct Card {
  struct Line {
    std::string label, text;
    Tone tone = Tone::Plain;
  };
  std::string title;
  std::vector<Line> lines;
  std::vector<std::string> notes;
};

// One row of a dot-and-whisker figure: a value and its interval drawn on a scale from `from` to `to`.
struct Whisker {
  std::string label, text;
  double value = 0, low = 0, high = 0;
  bool available = false, interval = false;
  std::string colour;
};

// One self-contained HTML page: a title, the first screen's tiles or cards (HTML text, so they can be
// read, copied and checked), the run that made it folded away, then sections of charts (each a
// Chart.js configuration, drawn by the library inlined in the page) with their tables. Nothing on the
// page is fetched when it is viewed. Every text is escaped; chart configurations travel as JSON that
// the page parses, never as script. The layout is one column on a narrow screen and tables scroll
// inside their own box.
//
// Each chart's canvas carries `data-datasets` (the number of series it must draw); once drawn the
// page sets `data-drawn` to the number it drew, and `document.body.dataset.charts` to "ready".
class ReportPage {
 public:
  explicit ReportPage(std::string title);

  // The command line (wrapped, folded with the build's facts under it).
  void AddRun(const std::string& command, std::vector<std::pair<std::string, std::string>> facts);
  void AddFacts(std::vector<std::pair<std::string, std::string>> facts);
  // The headline tiles; `id` names their box for the browser checks.
  void AddTiles(const std::string& id, const std::vector<Tile>& tiles);
  void AddCards(const std::string& id, const std::vector<Card>& cards);
  void AddWhiskers(const std::string& title, const std::vector<Whisker>& rows, double from, double to,
                   const std::string& note = "");
  void AddSection(const std::string& heading, const std::string& note = "");
  void AddNote(const std::string& note);
  void AddChart(const std::string& title, nlohmann::ordered_json config, const Table& table,
                const std::string& note = "");
  // Small charts side by side (one per format, say), with one table under them.
  void AddSmallCharts(const std::string& title,
                      std::vector<std::pair<std::string, nlohmann::ordered_json>> charts, const Table& table,
                      const std::string& note = "");
  void AddTable(const std::string& title, const Table& table, const std::string& note = "",
                bool folded = false);

  [[nodiscard]] int charts() const { return static_cast<int>(configs_.size()); }
  [[nodiscard]] std::string Html() const;

 private:
  void Canvas(const std::string& title, nlohmann::ordered_json config, const char* css);

  std::string title_;
  std::string body_;
  nlohmann::ordered_json configs_ = nlohmann::ordered_json::array();
};

}  // namespace report
