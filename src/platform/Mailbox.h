#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// Hands work from any thread to the main loop without locks. `Post` may be called from any thread;
// `Drain` runs on the main thread and performs everything posted so far in the order of posting.
// A post links one node into an atomic list; the drain takes the whole list in one exchange, so no
// node is ever popped alone (no ABA). An empty drain costs one atomic load and allocates nothing.
class Mailbox {
 public:
  Mailbox() = default;
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;
  ~Mailbox() { Free(head_.exchange(nullptr, std::memory_order_acquire)); }

  void Post(std::function<void()> work) {
    Node* n = new Node{std::move(work), head_.load(std::memory_order_relaxed)};
    while (!head_.compare_exchange_weak(n->next, n, std::memory_order_release, std::memory_order_relaxed)) {
    }
  }

  // Runs what was posted before this call; work posted while it runs waits for the next drain.
  // When a piece of work throws, the rest still runs and the first failure is rethrown at the end.
  void Drain() {
    if (!head_.load(std::memory_order_relaxed)) return;
    Node* n = head_.exchange(nullptr, std::memory_order_acquire);
    Node* ordered = nullptr;  // the list is newest first: reverse it
    while (n) {
      Node* next = n->next;
      n->next = ordered;
      ordered = n;
      n = next;
    }
    std::exception_ptr first;  // a failing piece of work does not hold back the rest
    while (ordered) {
      Node* next = ordered->next;
      try {
        ordered->work();
      } catch (...) {
        if (!first) first = std::current_exception();
      }
      delete ordered;
      ordered = next;
    }
    if (first) std::rethrow_exception(first);
  }

  [[nodiscard]] bool empty() const { return head_.load(std::memory_order_acquire) == nullptr; }

 private:
  struct Node {
    std::function<void()> work;
    Node* next;
  };
  static void Free(Node* n) {
    while (n) {
      Node* next = n->next;
      delete n;
      n = next;
    }
  }
  std::atomic<Node*> head_{nullptr};
};

}  // namespace platform
