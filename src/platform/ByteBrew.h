#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Pending.h"

namespace platform {

enum class ByteBrewProgressionType { Started, Completed, Failed };
enum class ByteBrewAdType { Interstitial, Reward, Banner };
[[nodiscard]] const char* ToString(ByteBrewProgressionType type);
[[nodiscard]] const char* ToString(ByteBrewAdType type);

// Text parameters of a ByteBrew custom event, in the order they are sent.
using ByteBrewParameters = std::vector<std::pair<std::string, std::string>>;

// The ByteBrew analytics and remote-configuration service.
class ByteBrew {
 public:
  virtual ~ByteBrew() = default;
  virtual void InitializeByteBrew() = 0;
  // Becomes true some time after InitializeByteBrew (possibly set from another thread).
  [[nodiscard]] virtual bool IsByteBrewInitialized() const = 0;
  // Answered each time ByteBrew's remote configuration has been updated after this call.
  [[nodiscard]] virtual PendingPtr<bool> RemoteConfigsUpdatedAsync() = 0;
  virtual void NewCustomEvent(std::string_view name) = 0;
  virtual void NewCustomEvent(std::string_view name, const ByteBrewParameters& parameters) = 0;
  virtual void NewProgressionEvent(ByteBrewProgressionType type, std::string_view environment,
                                   std::string_view stage) = 0;
  virtual void TrackAdEvent(ByteBrewAdType type, std::string_view location) = 0;
};

}  // namespace platform
