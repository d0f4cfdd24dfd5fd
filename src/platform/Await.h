#pragma once

#include "engine/Routine.h"
#include "platform/Pending.h"

namespace platform {

// A wait that finishes on the first frame in which `answer` is filled. It refers to the slot
// without owning it, so the routine keeps the slot alive in a local of its own. Keep the wait in
// a named local too (`auto wait = Answered(slot); co_await wait;`): GCC 12 destroys the
// temporaries of a co_await expression twice, which must never hit anything that owns memory.
template <class T>
[[nodiscard]] engine::Until Answered(const PendingPtr<T>& answer) {
  const Pending<T>* slot = answer.get();
  return engine::Until([slot] { return slot->ready(); });
}

}  // namespace platform
