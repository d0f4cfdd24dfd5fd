#include "quintara/config/AdConfigCheck.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

#include "quintara/config/AdConfigUse.h"
#include "quintara/config/JsonPositions.h"
#include "quintara/utils/AdConfig.h"

namespace quintara::config {

namespace {

using Severity = ConfigFinding::Severity;
using Kind = ConfigFinding::Kind;
using Keys = JsonPositions::Keys;
using Note = AdConfigReading::Note;

std::string Join(const Keys& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : ".") + k;
  return out;
}

std::string Show(bool v) {
  return v ? "true" : "false";
}
std::string Show(int v) {
  return std::to_string(v);
}
std::string Show(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
std::string ValueText(const AdType& t, const AdTypeMember& field) {
  return std::visit([&](auto member) { return Show(t.*member); }, field);
}

// The keys a record at `depth` (1 the root's records, 2 a placement's, 3 a settings record's) may hold.
const std::vector<std::string_view>& NamesAt(std::size_t depth) {
  static const std::vector<std::string_view> root(Root::Keys().begin(), Root::Keys().end());
  static const std::vector<std::string_view> placement = [] {
    std::vector<std::string_view> v{kPlaceholderNameKey};
    for (const auto& r : PlaceholderRecords()) v.push_back(r.key);
    return v;
  }();
  static const std::vector<std::string_view> settings = [] {
    std::vector<std::string_view> v;
    for (const auto& f : AdTypeFields()) v.push_back(f.key);
    return v;
  }();
  static const std::vector<std::string_view> none;
  return depth == 1 ? root : depth == 2 ? placement : depth == 3 ? settings : none;
}

const char* WhatHolds(std::size_t depth) {
  return depth == 1 ? "the document itself" : depth == 2 ? "a placement record" : "a settings record";
}

std::size_t Distance(std::string_view a, std::string_view b) {
  // Optimal string alignment over lower-case letters.
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

class Checker {
 public:
  explicit Checker(std::string_view text)
      : reading_(ReadAdConfig(text)),
        positions_(JsonPositions::Index(text, kMaxAdConfigDepth)),
        lastLine_(LastBraceLine(text)) {
    out_.accepted = reading_.root.has_value();
    values_ = reading_.asRead ? &*reading_.asRead : nullptr;
  }

  ConfigCheck Run() {
    if (const auto& syntax = positions_.syntaxError()) {
      Add(Severity::Error, Kind::NotJson, {}, "not JSON: " + syntax->message).column = syntax->column;
      out_.findings.back().line = syntax->line;
      return std::move(out_);
    }
    bool refusedValues = std::any_of(reading_.notes.begin(), reading_.notes.end(),
                                     [](const Note& n) { return n.kind == Note::Kind::Invalid; });
    if (!reading_.root && !refusedValues) {  // too large, too deep: nothing else can be said
      Add(Severity::Error, Kind::NotJson, {}, reading_.error).line = 0;
      return std::move(out_);
    }
    for (const Note& note : reading_.notes) FromNote(note);
    AbsentFields();
    if (values_) Values(*values_);
    if (values_) Ranges(values_->Configs.Config);
    Duplicates();
    OneFindingForARefusedValue();
    std::stable_sort(out_.findings.begin(), out_.findings.end(),
                     [](const ConfigFinding& a, const ConfigFinding& b) { return a.line < b.line; });
    return std::move(out_);
  }

 private:
  ConfigFinding& Add(Severity severity, Kind kind, const Keys& keys, std::string message) {
    ConfigFinding f;
    f.severity = severity;
    f.kind = kind;
    f.path = Join(keys);
    f.line = positions_.Find(keys) || keys.empty() ? positions_.LineOf(keys) : LineWhereItWouldGo(keys);
    f.message = std::move(message);
    out_.findings.push_back(std::move(f));
    return out_.findings.back();
  }

  // A value of the wrong type stands at its default among the values read: its type error is the
  // finding, not what its default would mean.
  void OneFindingForARefusedValue() {
    std::vector<std::string> refused;
    for (const ConfigFinding& f : out_.findings)
      if (f.kind == Kind::WrongType) refused.push_back(f.path);
    std::erase_if(out_.findings, [&](const ConfigFinding& f) {
      return f.kind != Kind::WrongType && std::find(refused.begin(), refused.end(), f.path) != refused.end();
    });
  }

  // The line of the document's closing brace.
  static int LastBraceLine(std::string_view text) {
    const auto brace = text.rfind('}');
    if (brace == std::string_view::npos) return 1;
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(brace), '\n'));
  }

  // Where a member the text leaves out would be written: before the next member of its record
  // that the text holds, in the order of the record's fields; at the end of the document for a
  // record of the root; else on the line of the record.
  int LineWhereItWouldGo(const Keys& keys) const {
    const auto& names = NamesAt(keys.size());
    auto at = std::find(names.begin(), names.end(), keys.back());
    if (at != names.end())
      for (++at; at != names.end(); ++at) {
        Keys sibling(keys.begin(), keys.end() - 1);
        sibling.emplace_back(*at);
        if (const auto* member = positions_.Find(sibling)) return member->line;
      }
    if (keys.size() == 1) return lastLine_;
    return positions_.LineOf(keys);
  }

  static std::optional<std::size_t> RootIndex(std::string_view key) {
    for (std::size_t i = 0; i < Root::kRecordCount; ++i)
      if (Root::Keys()[i] == key) return i;
    return std::nullopt;
  }

  // The use the game makes of the settings record `record` of root record `rootIndex`, if any.
  static const RecordUse* UseOf(std::size_t rootIndex, std::string_view record) {
    for (const RecordUse& use : RecordsReadIn(rootIndex))
      if (KeyOf(use.record) == record) return &use;
    return nullptr;
  }

  // A placement's own `Config` only matters through a MAX interstitial or rewarded video.
  bool Matters(std::size_t rootIndex, AdType Placeholder::*record) const {
    if (RoleOf(rootIndex) != RootRole::Placement || record != &Placeholder::Config || !values_) return true;
    const Placeholder& p = values_->At(rootIndex);
    return p.Inter.Network == 1 || p.RV.Network == 1;
  }

  void FromNote(const Note& note) {
    switch (note.kind) {
      case Note::Kind::Invalid:
        Add(Severity::Error, Kind::WrongType, note.keys, note.what + "; the SDK refuses the whole document");
        return;
      case Note::Kind::Unknown:
        return Unknown(note.keys);
      case Note::Kind::Absent:
      case Note::Kind::Null:
        return Defaulted(note);
    }
  }

  void Unknown(const Keys& keys) {
    const std::string& key = keys.back();
    std::size_t depth = keys.size();
    for (std::size_t other = 1; other <= 3; ++other) {
      const auto& names = NamesAt(other);
      if (other != depth && std::find(names.begin(), names.end(), key) != names.end()) {
        Add(Severity::Warning, Kind::UnknownKey, keys,
            "unknown key ignored: " + key + " is a key of " + WhatHolds(other) + ", not of " +
                WhatHolds(depth));
        return;
      }
    }
    std::string_view nearest = NearestName(key, NamesAt(depth));
    std::string message = "unknown key ignored";
    if (!nearest.empty()) message += "; did you mean " + std::string(nearest) + "?";
    Add(Severity::Warning, Kind::UnknownKey, keys, std::move(message)).suggestion = std::string(nearest);
  }

  void Defaulted(const Note& note) {
    auto rootIndex = note.keys.empty() ? std::nullopt : RootIndex(note.keys.front());
    if (!rootIndex) return;
    if (note.keys.size() == 1) {
      if (IsNeeded(*rootIndex))
        Add(Severity::Error, Kind::MissingRecord, note.keys, note.what + "; the game needs this record");
      else
        Add(Severity::Warning, Kind::MissingPlacement, note.keys,
            note.what + ": no interstitials or rewarded videos at this placement");
      return;
    }
    const RecordUse* use = UseOf(*rootIndex, note.keys[1]);
    if (!use || !Matters(*rootIndex, use->record)) return;
    if (note.keys.size() == 2) {
      Add(Severity::Warning, Kind::DefaultTaken, note.keys, note.what);
      return;
    }
    for (const AdTypeMember& field : use->fields)
      if (KeyOf(field) == note.keys[2])
        Add(Severity::Warning, Kind::DefaultTaken, note.keys,
            "null, default " + ValueText(AdType{}, field) + " used");
  }

  // Fields the game reads that a present settings record leaves out: one finding for the record
  // when it leaves out several.
  void AbsentFields() {
    for (std::size_t i = 0; i < Root::kRecordCount; ++i) {
      for (const RecordUse& use : RecordsReadIn(i)) {
        Keys record = {std::string(Root::Keys()[i]), std::string(KeyOf(use.record))};
        const auto* found = positions_.Find(record);
        if (!found || found->kind != JsonPositions::Kind::Object || !Matters(i, use.record)) continue;
        std::vector<std::string> absent;
        Keys last;
        for (const AdTypeMember& field : use.fields) {
          Keys at = record;
          at.emplace_back(KeyOf(field));
          if (positions_.Find(at)) continue;
          if (field == AdTypeMember{&AdType::Network} && values_ && InUse(i, use.record, *values_))
            continue;  // told as a network finding
          absent.push_back(std::string(KeyOf(field)) + " " + ValueText(AdType{}, field));
          last = std::move(at);
        }
        if (absent.size() == 1)
          Add(Severity::Warning, Kind::DefaultTaken, last,
              "absent, default " + ValueText(AdType{}, FieldOf(last)) + " used");
        else if (!absent.empty())
          Add(Severity::Warning, Kind::DefaultTaken, record,
              Show(static_cast<int>(absent.size())) +
                  " fields the game reads are absent and take their defaults: " + JoinWords(absent));
      }
    }
  }

  static AdTypeMember FieldOf(const Keys& keys) {
    for (const auto& f : AdTypeFields())
      if (f.key == keys.back()) return f.member;
    return AdTypeMember{&AdType::Enabled};
  }

  static std::string JoinWords(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
  }

  // Whether the game would show ads from this settings record.
  static bool InUse(std::size_t rootIndex, AdType Placeholder::*record, const Root& root) {
    const AdType& t = root.At(rootIndex).*record;
    switch (RoleOf(rootIndex)) {
      case RootRole::Placement:
        return (record == &Placeholder::Inter || record == &Placeholder::RV) && t.Enabled;
      case RootRole::Banners:
        return (record == &Placeholder::SimpleBanner || record == &Placeholder::MedRect) && t.Enabled;
      case RootRole::OpenAds:
        return record == &Placeholder::OpenAd && (t.ShowOnLaunch || t.ShowOnResume || t.PreLoadOpenAd);
      case RootRole::RVInters:
        return record == &Placeholder::RVInter && t.Enabled;
      case RootRole::Switches:
        return false;
    }
    return false;
  }

  void Values(const Root& root) {
    for (std::size_t i = 0; i < Root::kRecordCount; ++i)
      for (const auto& r : PlaceholderRecords()) {
        Keys record = {std::string(Root::Keys()[i]), std::string(r.key)};
        const auto* found = positions_.Find(record);
        if (!found || found->kind != JsonPositions::Kind::Object) continue;
        const AdType& t = root.At(i).*r.record;
        NetworkOf(i, r.record, t, record);
        for (const auto& f : AdTypeFields()) {
          Keys at = record;
          at.emplace_back(f.key);
          if (!CountsSessionsOrSeconds(f.member) || !positions_.Find(at)) continue;
          int value = t.*std::get<int AdType::*>(f.member);
          if (value >= 0) continue;
          bool session = f.key.find("Session") != std::string_view::npos;
          Add(Severity::Error, Kind::Negative, at,
              session ? "negative session number " + Show(value) + " (sessions count from 1)"
                      : "negative time " + Show(value) + " s");
        }
      }
  }

  // Switches whose value the SDK takes but which mean nothing outside their range.
  void Ranges(const AdType& config) {
    const Keys rate{"Configs", "Config", "samplingRate"}, dialog{"Configs", "Config", "ReviewDialogType"};
    if (positions_.Find(rate) && !(config.samplingRate >= 0 && config.samplingRate <= 1))
      Add(Severity::Error, Kind::OutOfRange, rate,
          "sampling rate " + Show(config.samplingRate) + " is outside 0 to 1 (" +
              (config.samplingRate > 1 ? "every sampled report is sent" : "no sampled report is sent") + ")");
    if (positions_.Find(dialog) && config.ReviewDialogType != 1 && config.ReviewDialogType != 2)
      Add(Severity::Warning, Kind::OutOfRange, dialog,
          "review dialog type " + Show(config.ReviewDialogType) +
              " is neither 1 (the star dialog) nor 2 (the review-button dialog); the review-button dialog "
              "shows");
  }

  void NetworkOf(std::size_t rootIndex, AdType Placeholder::*record, const AdType& t, Keys at) {
    at.emplace_back(KeyOf(AdTypeMember{&AdType::Network}));
    bool written = positions_.Find(at) != nullptr;
    bool inUse = InUse(rootIndex, record, *values_);
    int code = t.Network;
    if (code == 1 || code == 2 || (!written && !inUse)) return;
    bool openAd = record == &Placeholder::OpenAd, rvInter = record == &Placeholder::RVInter;
    std::string message = written
                              ? "network code " + Show(code) + " is neither 1 (AppLovin MAX) nor 2 (AdMob)"
                              : "absent, so network code " + Show(code);
    if (code != 0) {
      Add(Severity::Error, Kind::NetworkCode, at, message);
    } else if (!inUse) {
      Add(Severity::Warning, Kind::NetworkCode, at, message + "; it starts no network");
    } else if (rvInter) {
      Add(Severity::Warning, Kind::NetworkCode, at, message + "; rewarded videos are shown instead");
    } else {
      Add(Severity::Error, Kind::NetworkCode, at,
          message + (openAd ? "; app-open ads are on and go to AdMob, which nothing here starts"
                            : "; the format is enabled, no network starts for it and shows go to MAX"));
    }
  }

  void Duplicates() {
    for (const auto& [keys, member] : positions_.members())
      if (member.count > 1)
        Add(Severity::Warning, Kind::DuplicateKey, keys,
            "the key appears " + Show(member.count) + " times; the last one is used");
  }

  AdConfigReading reading_;
  const Root* values_ = nullptr;  // the values read, each refused one at its default
  JsonPositions positions_;
  int lastLine_ = 1;
  ConfigCheck out_;
};

}  // namespace

std::string_view NameOf(ConfigFinding::Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

std::string_view NameOf(ConfigFinding::Kind kind) {
  switch (kind) {
    case Kind::NotJson:
      return "not-json";
    case Kind::WrongType:
      return "wrong-type";
    case Kind::UnknownKey:
      return "unknown-key";
    case Kind::DuplicateKey:
      return "duplicate-key";
    case Kind::MissingRecord:
      return "missing-record";
    case Kind::MissingPlacement:
      return "missing-placement";
    case Kind::DefaultTaken:
      return "default-taken";
    case Kind::NetworkCode:
      return "network-code";
    case Kind::Negative:
      return "negative";
    case Kind::OutOfRange:
      return "out-of-range";
  }
  return "unknown";
}

std::size_t ConfigCheck::Count(ConfigFinding::Severity severity) const {
  return static_cast<std::size_t>(std::count_if(
      findings.begin(), findings.end(), [&](const ConfigFinding& f) { return f.severity == severity; }));
}

ConfigCheck CheckAdConfig(std::string_view text) {
  if (text.size() > kMaxAdConfigBytes) {
    ConfigCheck out;
    out.findings.push_back({Severity::Error, Kind::NotJson, "", 0, 0, ReadAdConfig(text).error, ""});
    return out;
  }
  try {
    return Checker(text).Run();
  } catch (const std::exception& e) {  // out of memory and the like: still an answer
    ConfigCheck out;
    out.findings.push_back({Severity::Error, Kind::NotJson, "", 0, 0, e.what(), ""});
    return out;
  }
}

std::string_view NearestName(std::string_view key, std::span<const std::string_view> names) {
  std::string_view best;
  std::size_t bestDistance = std::max<std::size_t>(1, std::min<std::size_t>(3, key.size() / 3)) + 1;
  for (std::string_view name : names) {
    std::size_t gap = key.size() > name.size() ? key.size() - name.size() : name.size() - key.size();
    if (gap >= bestDistance) continue;  // also keeps the table small for absurdly long keys
    std::size_t d = Distance(key, name);
    if (d < bestDistance) {
      best = name;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace quintara::config
