#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quintara/remote/AnalyticsTypes.h"
#include "quintara/utils/AdConfig.h"

namespace quintara {

// Keeps the ad configuration document in use: reads the shipped copy and remote copies, answers
// lookups by placement and by name, derives which networks and formats are in use, and copies the
// document's SDK switches into the facade and the managers. A plain object created on first use.
class PlaceholderReader {
 public:
  static PlaceholderReader& Instance();
  static void ResetInstance();

  // Reads the shipped resource named `jsonFileName` and applies its switches.
  void getfromFile();
  // Takes a document delivered by remote configuration; falls back to the shipped one when the
  // text yields no document.
  void setRemoteJson(const std::string& jsonStrVal);
  // The record of a placement; the `Default` record for a value outside the enumeration; none
  // before any document was read. A kept record keeps reading the document it came from.
  [[nodiscard]] std::shared_ptr<const Placeholder> getPlceHolderObj(Placeholders placement);
  // The record of one of the five lookup names; none for any other name.
  [[nodiscard]] std::shared_ptr<const Placeholder> getPlceHolderObj(std::string_view name) const;
  void TraverseRoot(const std::shared_ptr<const Root>& root);
  // Copies the document's switches (the `Configs` and `OpenAds` records) to their owners; after a
  // fetch (`afterFetch`) the stored no-internet switch too. Throws when the facade is missing.
  void ApplySwitches(bool afterFetch);
  // The reader's own log: nothing is written; the latest lines are kept for tools and tests.
  void log(std::string_view msg);

  [[nodiscard]] const std::shared_ptr<const Root>& root() const { return _root; }
  // What the last reading of a text (shipped or remote) found.
  [[nodiscard]] const AdConfigReading& lastReading() const { return lastReading_; }
  [[nodiscard]] const std::vector<std::string>& silentLog() const { return silentLog_; }
  [[nodiscard]] DerivedFlags flags() const;

  std::string jsonFileName = "AdsConfig";
  std::shared_ptr<const Root> _root;
  std::string SimpleBannerPlaceHolder = "BannerAds";
  std::string MrectPlaceHolder = "Mrect";
  std::string OpenAdPlaceHolder = "OpenAds";
  std::string RVInterPlaceholder = "RVInters";
  std::string ConfigName = "Configs";
  bool isMaxEnabled = false, isAdmobEnabled = false;
  bool areRewardedAdmob = false, areRewardedMax = false;
  bool areInterAdmob = false, areInterMax = false;
  bool areBannerAdmob = false, areBannerMax = false;

 private:
  // Parses `text`; on success the document becomes the one in use.
  bool Take(std::string_view text);

  AdConfigReading lastReading_;
  std::vector<std::string> silentLog_;
};

}  // namespace quintara
