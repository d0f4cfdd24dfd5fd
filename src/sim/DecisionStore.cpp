#include "sim/DecisionStore.h"

#include <sqlite3.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/StoreFile.h"

namespace sim {

namespace {

constexpr const char* kColumns =
    "install, run, session, at, game_s, real_s, format, placement, sub_placement, outcome, rule, compared, "
    "tried, network, fail_over, value_micros, currency, opened_s, closed_s, ended, reward_granted, "
    "reward_paid";

void BindText(sqlite3_stmt* s, int i, const std::string& text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? text : "";
}

// The columns of kColumns from ?2 on (?1 is the id).
void Bind(sqlite3_stmt* s, const AdDecision& d) {
  int i = 2;
  sqlite3_bind_int64(s, i++, d.install);
  sqlite3_bind_int64(s, i++, d.run);
  sqlite3_bind_int(s, i++, d.session);
  BindText(s, i++, d.at);
  sqlite3_bind_double(s, i++, d.gameSeconds);
  sqlite3_bind_double(s, i++, d.realSeconds);
  BindText(s, i++, d.format);
  BindText(s, i++, d.placement);
  BindText(s, i++, d.subPlacement);
  BindText(s, i++, AdDecision::NameOf(d.outcome));
  BindText(s, i++, d.rule);
  BindText(s, i++, d.compared);
  BindText(s, i++, TriedJson(d.tried));
  BindText(s, i++, d.network);
  sqlite3_bind_int(s, i++, d.failOver ? 1 : 0);
  sqlite3_bind_int64(s, i++, d.valueMicros);
  BindText(s, i++, d.currency);
  sqlite3_bind_double(s, i++, d.openedAt);
  sqlite3_bind_double(s, i++, d.closedAt);
  BindText(s, i++, d.ended);
  sqlite3_bind_int(s, i++, d.rewardGranted ? 1 : 0);
  sqlite3_bind_int(s, i++, d.rewardPaid ? 1 : 0);
}

AdDecision FromRow(sqlite3_stmt* s) {
  AdDecision d;
  int i = 0;
  d.rowId = sqlite3_column_int64(s, i++);
  d.install = sqlite3_column_int64(s, i++);
  d.run = sqlite3_column_int64(s, i++);
  d.session = sqlite3_column_int(s, i++);
  d.at = ColumnText(s, i++);
  d.gameSeconds = sqlite3_column_double(s, i++);
  d.realSeconds = sqlite3_column_double(s, i++);
  d.format = ColumnText(s, i++);
  d.placement = ColumnText(s, i++);
  d.subPlacement = ColumnText(s, i++);
  d.outcome = AdDecision::OutcomeOf(ColumnText(s, i++));
  d.rule = ColumnText(s, i++);
  d.compared = ColumnText(s, i++);
  d.tried = TriedFromJson(ColumnText(s, i++));
  d.network = ColumnText(s, i++);
  d.failOver = sqlite3_column_int(s, i++) != 0;
  d.valueMicros = sqlite3_column_int64(s, i++);
  d.currency = ColumnText(s, i++);
  d.openedAt = sqlite3_column_double(s, i++);
  d.closedAt = sqlite3_column_double(s, i++);
  d.ended = ColumnText(s, i++);
  d.rewardGranted = sqlite3_column_int(s, i++) != 0;
  d.rewardPaid = sqlite3_column_int(s, i++) != 0;
  return d;
}

[[noreturn]] void Fail(const std::string& file, sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw std::runtime_error(file + " is locked by another process (a run still going?); try again");
    case SQLITE_NOTADB:
      throw std::runtime_error(file + " is not a database");
    case SQLITE_CORRUPT:
      throw std::runtime_error(engine::StoreFile::Damaged(file, ""));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      throw std::runtime_error("cannot open " + file);
    default:
      throw std::runtime_error("cannot read " + file + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  }
}

}  // namespace

std::string TriedJson(const std::vector<AdDecision::Try>& tried) {
  auto out = nlohmann::json::array();
  for (const auto& t : tried) out.push_back({{"network", t.network}, {"result", t.result}, {"why", t.why}});
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<AdDecision::Try> TriedFromJson(const std::string& text) {
  std::vector<AdDecision::Try> tried;
  auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_array()) return tried;
  for (const auto& t : json)
    if (t.is_object())
      tried.push_back({t.value("network", std::string()), t.value("result", std::string()),
                       t.value("why", std::string())});
  return tried;
}

DecisionStore::~DecisionStore() {
  CloseDatabase();
}

void DecisionStore::CloseDatabase() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (db_) sqlite3_close(db_);
  upsert_ = nullptr;
  db_ = nullptr;
  openedPath_.clear();
}

void DecisionStore::Warn(const std::string& what) {
  if (!warned_)
    engine_.log().Warning("decisions: " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database"));
  warned_ = true;
}

// Opens the prefs database once the prefs live in a file, and again if they moved.
bool DecisionStore::EnsureDatabase() {
  std::string path = engine_.prefs().path().string();
  if (path.empty()) {
    CloseDatabase();
    return false;
  }
  if (db_ && path == openedPath_) return true;
  CloseDatabase();
  const std::string upsert = std::string("INSERT OR REPLACE INTO decisions (id, ") + kColumns +
                             ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                             "?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)";
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, "PRAGMA busy_timeout=2000", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, upsert.c_str(), -1, &upsert_, nullptr) != SQLITE_OK) {
    Warn("cannot use " + path);
    CloseDatabase();
    return false;
  }
  openedPath_ = path;
  return true;
}

void DecisionStore::Write(AdDecision& decision) {
  if (!EnsureDatabase()) return;
  if (decision.rowId != 0)
    sqlite3_bind_int64(upsert_, 1, decision.rowId);
  else
    sqlite3_bind_null(upsert_, 1);
  Bind(upsert_, decision);
  if (sqlite3_step(upsert_) == SQLITE_DONE)
    decision.rowId = sqlite3_last_insert_rowid(db_);
  else
    Warn("cannot record an ad decision");
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
}

std::vector<AdDecision> DecisionStore::Read(const std::filesystem::path& path) {
  const std::string file = path.string();
  sqlite3* raw = engine::StoreFile::OpenReadOnly(path);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
  std::vector<AdDecision> out;
  auto query = [&](const std::string& sql, auto onRow) {
    sqlite3_stmt* s = nullptr;
    int prc = sqlite3_prepare_v2(raw, sql.c_str(), -1, &s, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(s, &sqlite3_finalize);
    if (prc != SQLITE_OK) Fail(file, raw, prc);
    while ((prc = sqlite3_step(s)) == SQLITE_ROW) onRow(s);
    if (prc != SQLITE_DONE) Fail(file, raw, prc);
  };
  bool table = false;
  query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'decisions'",
        [&](sqlite3_stmt*) { table = true; });
  if (!table) return out;
  query(std::string("SELECT id, ") + kColumns + " FROM decisions ORDER BY id",
        [&](sqlite3_stmt* s) { out.push_back(FromRow(s)); });
  return out;
}

}  // namespace sim
