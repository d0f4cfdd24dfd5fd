#include "platform/ByteBrew.h"

namespace platform {

const char* ToString(ByteBrewProgressionType type) {
  switch (type) {
    case ByteBrewProgressionType::Started:
      return "Started";
    case ByteBrewProgressionType::Completed:
      return "Completed";
    case ByteBrewProgressionType::Failed:
      return "Failed";
  }
  return "Started";
}

const char* ToString(ByteBrewAdType type) {
  switch (type) {
    case ByteBrewAdType::Interstitial:
      return "Interstitial";
    case ByteBrewAdType::Reward:
      return "Reward";
    case ByteBrewAdType::Banner:
      return "Banner";
  }
  return "Interstitial";
}

}  // namespace platform
