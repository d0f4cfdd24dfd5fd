#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "quintara/utils/AdConfig.h"

namespace quintara::config {

// What the game reads from each record of the ad configuration document: which settings records
// of a root record take effect and which of their fields, which root records it cannot do without,
// and which fields count sessions or seconds. Keys come from the reader's own tables.

inline constexpr std::size_t kPlacementCount = 13;  // the first records of the root, `Default` to `Shop`

enum class RootRole { Placement, Banners, OpenAds, RVInters, Switches };
[[nodiscard]] RootRole RoleOf(std::size_t rootIndex);
[[nodiscard]] std::size_t RootIndexOf(RootRole role);  // Banners, OpenAds, RVInters or Switches
// `Default`, `Configs`, `BannerAds`, `OpenAds` and `RVInters`: the game needs them written out.
[[nodiscard]] bool IsNeeded(std::size_t rootIndex);

struct RecordUse {
  AdType Placeholder::*record;
  std::vector<AdTypeMember> fields;  // the fields read, in the order the game applies them
};
// The settings records of the root record at `rootIndex` that the game reads.
[[nodiscard]] std::span<const RecordUse> RecordsReadIn(std::size_t rootIndex);

// A first session number (`StartFromSession`, ...) or a time in seconds (`SDK_adTimerInter`, ...).
[[nodiscard]] bool CountsSessionsOrSeconds(const AdTypeMember& field);

[[nodiscard]] std::string_view KeyOf(const AdTypeMember& field);
[[nodiscard]] std::string_view KeyOf(AdType Placeholder::*record);

}  // namespace quintara::config
