#include "quintara/utils/AdConfig.h"

#include <cmath>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/BoundedJson.h"

namespace quintara {

namespace {

using Json = nlohmann::json;

#define HOWL_FIELD(name) \
  AdTypeField {          \
#name, &AdType::name \
  }
constexpr std::array kAdTypeFields = {
    HOWL_FIELD(Enabled),
    HOWL_FIELD(Network),
    HOWL_FIELD(Adaptive),
    HOWL_FIELD(ExpandableBanner),
    HOWL_FIELD(StartFromSession),
    HOWL_FIELD(ShowOnLaunch),
    HOWL_FIELD(ShowOnResume),
    HOWL_FIELD(PreLoadOpenAd),
    HOWL_FIELD(ShowInterestitialOnResume),
    HOWL_FIELD(LaunchOpenAdSessionNumber),
    HOWL_FIELD(ResumeOpenAdSessionNumber),
    HOWL_FIELD(SDKEnableLogs),
    HOWL_FIELD(SDKDoubleBannerAds),
    HOWL_FIELD(SDKEnableQualityControl),
    HOWL_FIELD(SDK_adTimerInter),
    HOWL_FIELD(SDKEnableFirebaseLogs),
    HOWL_FIELD(SDKmaxWaitToShowOpenAd),
    HOWL_FIELD(UserReviewLevelNo),
    HOWL_FIELD(SDKTestMode),
    HOWL_FIELD(ShowAdmobOnMaxFailOver),
    HOWL_FIELD(SDKEnableNoInternetCheck),
    HOWL_FIELD(SDKEnableInAppReview),
    HOWL_FIELD(ReviewDialogType),
    HOWL_FIELD(EnableNativeAds),
    HOWL_FIELD(DisableSDKOnLowMemory),
    HOWL_FIELD(SendRevDataToBB),
    HOWL_FIELD(EnableNativeAdsRevenuePostBack),
    HOWL_FIELD(SamplingEnabled),
    HOWL_FIELD(samplingRate),
    HOWL_FIELD(EnableQualityAdjuster),
    HOWL_FIELD(KeepCheckingQuality),
    HOWL_FIELD(ChangeResolution),
    HOWL_FIELD(LogAdRequests),
    HOWL_FIELD(LogBannerAdData),
    HOWL_FIELD(SDKEnableAdBreak),
    HOWL_FIELD(SDKAdBreakTimer),
    HOWL_FIELD(byPassCutomRateUsDialog),
    HOWL_FIELD(SDKEnableForceUpdate),
    HOWL_FIELD(SDKAdsCounterForTracking),
    HOWL_FIELD(LogAFExtraEvents),
};
#undef HOWL_FIELD

constexpr std::array<PlaceholderRecord, 7> kRecords = {{{"Inter", &Placeholder::Inter},
                                                        {"RV", &Placeholder::RV},
                                                        {"SimpleBanner", &Placeholder::SimpleBanner},
                                                        {"MedRect", &Placeholder::MedRect},
                                                        {"OpenAd", &Placeholder::OpenAd},
                                                        {"RVInter", &Placeholder::RVInter},
                                                        {"Config", &Placeholder::Config}}};

using Note = AdConfigReading::Note;

const char* TypeName(const Json& v) {
  return v.type_name();
}

// Where a value sits: "Menu.Inter.Enabled", and the same one key per level.
struct Path {
  std::string text;
  std::vector<std::string> keys;

  [[nodiscard]] Path Child(std::string_view key) const {
    Path p{text.empty() ? std::string(key) : text + "." + std::string(key), keys};
    p.keys.emplace_back(key);
    return p;
  }
};

// Reads one document. A value that does not fit is noted and skipped, so that one reading finds
// all of them; any such value refuses the whole document.
class Reader {
 public:
  explicit Reader(std::vector<Note>& notes) : notes_(notes) {}

  [[nodiscard]] bool failed() const { return !firstFailure_.empty(); }
  [[nodiscard]] const std::string& firstFailure() const { return firstFailure_; }

  Root ReadRoot(const Json& doc) {
    Root root;
    const Path top;
    if (!doc.is_object()) {
      Fail(top, std::string("the document must be a JSON object, not ") + TypeName(doc));
      return root;
    }
    for (std::size_t i = 0; i < Root::kRecordCount; ++i) {
      Path path = top.Child(Root::Keys()[i]);
      if (const Json* v = Member(doc, path)) ReadPlaceholder(*v, path, root.At(i));
    }
    NoteUnknown(doc, top, [](std::string_view k) {
      for (std::string_view key : Root::Keys())
        if (key == k) return true;
      return false;
    });
    return root;
  }

 private:
  void Fail(const Path& path, std::string what) {
    std::string message = path.text.empty() ? what : path.text + ": " + what;
    if (firstFailure_.empty()) firstFailure_ = message;
    notes_.push_back({path.text, std::move(what), Note::Kind::Invalid, path.keys});
  }

  // The member at `path` of `object`, or none when absent or null (both mean defaults).
  const Json* Member(const Json& object, const Path& path) {
    auto it = object.find(path.keys.back());
    if (it == object.end()) {
      notes_.push_back({path.text, "absent, defaults used", Note::Kind::Absent, path.keys});
      return nullptr;
    }
    if (it->is_null()) {
      notes_.push_back({path.text, "null, defaults used", Note::Kind::Null, path.keys});
      return nullptr;
    }
    return &*it;
  }

  template <class Known>
  void NoteUnknown(const Json& object, const Path& path, Known known) {
    for (const auto& [key, value] : object.items()) {
      if (known(key)) continue;
      Path at = path.Child(key);
      notes_.push_back({at.text, "unknown key ignored", Note::Kind::Unknown, at.keys});
    }
  }

  void ReadPlaceholder(const Json& v, const Path& path, Placeholder& out) {
    if (!v.is_object()) return Fail(path, std::string("expected an object, got ") + TypeName(v));
    if (auto name = v.find(kPlaceholderNameKey); name != v.end() && !name->is_null()) {
      if (name->is_string())
        out.Name = name->get<std::string>();
      else
        Fail(path.Child(kPlaceholderNameKey), std::string("expected a string, got ") + TypeName(*name));
    }
    for (const auto& r : kRecords) {
      Path at = path.Child(r.key);
      if (const Json* rec = Member(v, at)) ReadAdType(*rec, at, out.*r.record);
    }
    NoteUnknown(v, path, [](std::string_view k) {
      if (k == kPlaceholderNameKey) return true;
      for (const auto& r : kRecords)
        if (r.key == k) return true;
      return false;
    });
  }

  void ReadAdType(const Json& v, const Path& path, AdType& out) {
    if (!v.is_object()) return Fail(path, std::string("expected an object, got ") + TypeName(v));
    for (const auto& f : kAdTypeFields) {
      auto it = v.find(f.key);
      if (it == v.end()) continue;  // defaults, too common to note one by one
      Path at = path.Child(f.key);
      if (it->is_null()) {
        notes_.push_back({at.text, "null, default used", Note::Kind::Null, at.keys});
        continue;
      }
      std::visit(
          [&](auto member) {
            if (auto problem = Assign(*it, out.*member)) Fail(at, std::move(*problem));
          },
          f.member);
    }
    NoteUnknown(v, path, [](std::string_view k) {
      for (const auto& f : kAdTypeFields)
        if (f.key == k) return true;
      return false;
    });
  }

  // Each Assign fills `out` from `v`, or says why it cannot.
  static std::optional<std::string> Assign(const Json& v, bool& out) {
    if (!v.is_boolean()) return std::string("expected true or false, got ") + TypeName(v);
    out = v.get<bool>();
    return std::nullopt;
  }

  static std::optional<std::string> Assign(const Json& v, int& out) {
    if (!v.is_number()) return std::string("expected a whole number, got ") + TypeName(v);
    if (v.is_number_integer()) {
      if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return "number out of range";
        out = static_cast<int>(u);
        return std::nullopt;
      }
      auto i = v.get<std::int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return "number out of range";
      out = static_cast<int>(i);
      return std::nullopt;
    }
    double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) return "expected a whole number";
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      return "number out of range";
    out = static_cast<int>(d);
    return std::nullopt;
  }

  static std::optional<std::string> Assign(const Json& v, float& out) {
    if (!v.is_number()) return std::string("expected a number, got ") + TypeName(v);
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return "number out of range";
    out = static_cast<float>(d);
    return std::nullopt;
  }

  std::vector<Note>& notes_;
  std::string firstFailure_;
};

}  // namespace

std::span<const AdTypeField> AdTypeFields() {
  return kAdTypeFields;
}

std::span<const PlaceholderRecord> PlaceholderRecords() {
  return kRecords;
}

const std::array<std::string_view, Root::kRecordCount>& Root::Keys() {
  static constexpr std::array<std::string_view, kRecordCount> keys = {
      "Default",  "Menu",      "Selection", "Selection1", "LevelComplete", "LevelFailed",
      "GamePlay", "GamePlay1", "AdBreak",   "Revive",     "Reward",        "SkipLevel",
      "Shop",     "BannerAds", "OpenAds",   "RVInters",   "Configs"};
  return keys;
}

Placeholder& Root::At(std::size_t i) {
  return const_cast<Placeholder&>(std::as_const(*this).At(i));
}

const Placeholder& Root::At(std::size_t i) const {
  static constexpr std::array<Placeholder Root::*, kRecordCount> members = {
      &Root::Default,     &Root::Menu,      &Root::Selection, &Root::Selection1, &Root::LevelComplete,
      &Root::LevelFailed, &Root::GamePlay,  &Root::GamePlay1, &Root::AdBreak,    &Root::Revive,
      &Root::Reward,      &Root::SkipLevel, &Root::Shop,      &Root::BannerAds,  &Root::OpenAds,
      &Root::RVInters,    &Root::Configs};
  return this->*members.at(i);
}

const Placeholder* Root::Find(std::string_view key) const {
  for (std::size_t i = 0; i < kRecordCount; ++i)
    if (Keys()[i] == key) return &At(i);
  return nullptr;
}

AdConfigReading ReadAdConfig(std::string_view text) {
  AdConfigReading reading;
  platform::BoundedJson doc = platform::ReadBoundedJson(text, {kMaxAdConfigBytes, kMaxAdConfigDepth});
  if (!doc.ok()) {
    reading.error = std::move(doc.error);
    return reading;
  }
  try {
    Reader reader(reading.notes);
    Root root = reader.ReadRoot(doc.value);
    if (doc.value.is_object()) reading.asRead = root;
    if (reader.failed())
      reading.error = reader.firstFailure();
    else
      reading.root = std::move(root);
  } catch (const std::exception& e) {
    reading.error = e.what();
  }
  return reading;
}

DerivedFlags DeriveFlags(const Root& root) {
  DerivedFlags f;
  for (std::size_t i = 0; i < Root::kRecordCount; ++i) {
    const Placeholder& p = root.At(i);
    for (const AdType* t : {&p.OpenAd, &p.Inter, &p.RV, &p.SimpleBanner, &p.MedRect})
      if (t->Network == 1) f.isMaxEnabled = true;
    for (const AdType* t : {&p.OpenAd, &p.RVInter, &p.Inter, &p.RV, &p.SimpleBanner, &p.MedRect})
      if (t->Network == 2) f.isAdmobEnabled = true;
    const bool failOver = p.Config.ShowAdmobOnMaxFailOver;
    if (p.Inter.Network == 2) {
      f.areInterAdmob = true;
    } else if (p.Inter.Network == 1) {
      f.areInterMax = true;
      if (failOver) f.isAdmobEnabled = f.areInterAdmob = true;
    }
    if (p.RV.Enabled && p.RV.Network == 2) {
      f.areRewardedAdmob = true;
    } else if (p.RV.Enabled && p.RV.Network == 1) {
      f.areRewardedMax = true;
      if (failOver) f.isAdmobEnabled = f.areRewardedAdmob = true;
    }
    if (p.SimpleBanner.Network == 1 || p.MedRect.Network == 1)
      f.areBannerMax = true;
    else if (p.SimpleBanner.Network == 2 || p.MedRect.Network == 2)
      f.areBannerAdmob = true;
  }
  return f;
}

}  // namespace quintara
