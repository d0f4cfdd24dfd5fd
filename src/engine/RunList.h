#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The components that one per-frame hook calls, in the order they were attached. Items may come
// and go while a pass runs: one that comes after the pass's place is called in that pass, one that
// comes before waits for the next, and one that goes is not called; components attached after the
// pass began wait for the next one.
class RunList {
 public:
  // `order` is the component's place in attach order, unique and growing.
  void Insert(std::uint64_t order, Component* c);
  void Remove(std::uint64_t order);
  [[nodiscard]] std::size_t size() const { return items_.size(); }

  // Calls `f` on each item in order; `nextOrder` is the order the next attached component gets.
  template <class F>
  void Run(std::uint64_t nextOrder, F&& f) {
    running_ = true;
    passed_ = 0;
    for (next_ = 0; next_ < items_.size();) {
      const Item item = items_[next_++];
      if (item.order >= nextOrder) break;  // attached during the pass, and so is everything after it
      passed_ = item.order + 1;
      f(*item.component);
    }
    running_ = false;
  }

 private:
  struct Item {
    std::uint64_t order;
    Component* component;
  };
  [[nodiscard]] std::size_t PlaceOf(std::uint64_t order) const;

  std::vector<Item> items_;   // sorted by order
  std::size_t next_ = 0;      // while running, the index of the next item to call
  std::uint64_t passed_ = 0;  // while running, the orders below this one have had their turn
  bool running_ = false;
};

}  // namespace engine
