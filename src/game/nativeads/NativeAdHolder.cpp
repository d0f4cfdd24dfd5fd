#include "game/nativeads/NativeAdHolder.h"

#include <algorithm>

namespace game {

int NativeAdHolder::Count(Request r) const {
  return static_cast<int>(std::count(requests_.begin(), requests_.end(), r));
}

}  // namespace game
