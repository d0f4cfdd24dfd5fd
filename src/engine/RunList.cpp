#include "engine/RunList.h"

#include <algorithm>

namespace engine {

std::size_t RunList::PlaceOf(std::uint64_t order) const {
  auto at = std::lower_bound(items_.begin(), items_.end(), order,
                             [](const Item& item, std::uint64_t o) { return item.order < o; });
  return static_cast<std::size_t>(at - items_.begin());
}

void RunList::Insert(std::uint64_t order, Component* c) {
  const std::size_t at = PlaceOf(order);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), {order, c});
  if (running_ && order < passed_) ++next_;  // its turn in this pass is over (or under way)
}

void RunList::Remove(std::uint64_t order) {
  const std::size_t at = PlaceOf(order);
  if (at == items_.size() || items_[at].order != order) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  if (running_ && order < passed_) --next_;
}

}  // namespace engine
