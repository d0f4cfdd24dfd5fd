#include "quintara/utils/AdConfig.h"

#include <cmath>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

namespace quintara {

namespace {

using Json = nlohmann::json;

// The keys of a settings record and the field each one fills.
using FieldPtr = std::variant<bool AdType::*, int AdType::*, float AdType::*>;
struct Field {
  std::string_view key;
  FieldPtr field;
};

#define HOWL_FIELD(name) \
  Field {                \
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

struct Record {
  std::string_view key;
  AdType Placeholder::*record;
};
constexpr std::array<Record, 7> kRecords = {{{"Inter", &Placeholder::Inter},
                                             {"RV", &Placeholder::RV},
                                             {"SimpleBanner", &Placeholder::SimpleBanner},
                                             {"MedRect", &Placeholder::MedRect},
                                             {"OpenAd", &Placeholder::OpenAd},
                                             {"RVInter", &Placeholder::RVInter},
                                             {"Config", &Placeholder::Config}}};

struct Failure {
  std::string message;
};

const char* TypeName(const Json& v) {
  return v.type_name();
}

// Reads one document; the first value that does not fit ends it with a Failure.
class Reader {
 public:
  explicit Reader(std::vector<AdConfigReading::Note>& notes) : notes_(notes) {}

  Root ReadRoot(const Json& doc) {
    if (!doc.is_object()) Fail("", std::string("the document must be a JSON object, not ") + TypeName(doc));
    Root root;
    for (std::size_t i = 0; i < Root::kRecordCount; ++i) {
      std::string_view key = Root::Keys()[i];
      if (const Json* v = Member(doc, key, "")) ReadPlaceholder(*v, std::string(key), root.At(i));
    }
    NoteUnknown(doc, "", [](std::string_view k) {
      for (std::string_view key : Root::Keys())
        if (key == k) return true;
      return false;
    });
    return root;
  }

 private:
  [[noreturn]] static void Fail(const std::string& path, std::string what) {
    throw Failure{path.empty() ? what : path + ": " + what};
  }

  static std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
  }

  // The member `key` of `object`, or none when absent or null (both mean defaults).
  const Json* Member(const Json& object, std::string_view key, const std::string& path) {
    auto it = object.find(key);
    if (it == object.end()) {
      notes_.push_back({Join(path, key), "absent, defaults used"});
      return nullptr;
    }
    if (it->is_null()) {
      notes_.push_back({Join(path, key), "null, defaults used"});
      return nullptr;
    }
    return &*it;
  }

  template <class Known>
  void NoteUnknown(const Json& object, const std::string& path, Known known) {
    for (const auto& [key, value] : object.items())
      if (!known(key)) notes_.push_back({Join(path, key), "unknown key ignored"});
  }

  void ReadPlaceholder(const Json& v, const std::string& path, Placeholder& out) {
    if (!v.is_object()) Fail(path, std::string("expected an object, got ") + TypeName(v));
    if (auto name = v.find("Name"); name != v.end() && !name->is_null()) {
      if (!name->is_string())
        Fail(Join(path, "Name"), std::string("expected a string, got ") + TypeName(*name));
      out.Name = name->get<std::string>();
    }
    for (const auto& r : kRecords)
      if (const Json* rec = Member(v, r.key, path)) ReadAdType(*rec, Join(path, r.key), out.*r.record);
    NoteUnknown(v, path, [](std::string_view k) {
      if (k == "Name") return true;
      for (const auto& r : kRecords)
        if (r.key == k) return true;
      return false;
    });
  }

  void ReadAdType(const Json& v, const std::string& path, AdType& out) {
    if (!v.is_object()) Fail(path, std::string("expected an object, got ") + TypeName(v));
    for (const auto& f : kAdTypeFields) {
      auto it = v.find(f.key);
      if (it == v.end() || it->is_null()) continue;  // defaults, too common to note one by one
      std::visit([&](auto member) { Assign(*it, Join(path, f.key), out.*member); }, f.field);
    }
    NoteUnknown(v, path, [](std::string_view k) {
      for (const auto& f : kAdTypeFields)
        if (f.key == k) return true;
      return false;
    });
  }

  static void Assign(const Json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) Fail(path, std::string("expected true or false, got ") + TypeName(v));
    out = v.get<bool>();
  }

  static void Assign(const Json& v, const std::string& path, int& out) {
    if (!v.is_number()) Fail(path, std::string("expected a whole number, got ") + TypeName(v));
    if (v.is_number_integer()) {
      if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
          Fail(path, "number out of range");
        out = static_cast<int>(u);
        return;
      }
      auto i = v.get<std::int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        Fail(path, "number out of range");
      out = static_cast<int>(i);
      return;
    }
    double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) Fail(path, "expected a whole number");
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      Fail(path, "number out of range");
    out = static_cast<int>(d);
  }

  static void Assign(const Json& v, const std::string& path, float& out) {
    if (!v.is_number()) Fail(path, std::string("expected a number, got ") + TypeName(v));
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      Fail(path, "number out of range");
    out = static_cast<float>(d);
  }

  std::vector<AdConfigReading::Note>& notes_;
};

}  // namespace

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
  if (text.size() > kMaxAdConfigBytes) {
    reading.error = "the document is larger than " + std::to_string(kMaxAdConfigBytes) + " bytes";
    return reading;
  }
  bool tooDeep = false;
  // The parser is not recursive; the callback drops anything nested past the limit as it comes.
  Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    if (depth > kMaxAdConfigDepth &&
        (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)) {
      tooDeep = true;
      return false;
    }
    return true;
  };
  try {
    Json doc = Json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/true);
    if (tooDeep) {
      reading.error = "the document is nested deeper than " + std::to_string(kMaxAdConfigDepth) + " levels";
      return reading;
    }
    reading.root = Reader(reading.notes).ReadRoot(doc);
  } catch (const Json::exception& e) {
    reading.error = std::string("not a JSON document: ") + e.what();
  } catch (const Failure& f) {
    reading.error = f.message;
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
