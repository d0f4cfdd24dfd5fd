#pragma once

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace quintara::rating {

// What both SDK rating dialogs do with the player's answer.
// Hides the dialog's own object and the object it sits in.
void HideDialog(engine::GameObject& dialog, const engine::Ref<engine::GameObject>& parent);
// Sends a rating answer event.
void SendRatingEvent(const char* name);
// Stores that the player has rated (the facade's rated flag).
void MarkRated();
// Asks the facade for the store's review on the next frame.
void AskForStoreReview();
// Connects `button` to `action` while the dialog is shown; the button is the dialog's own.
template <class C, class F>
void Connect(const engine::Ref<engine::Button>& button, C* owner, F action) {
  engine::Button* b = button.get();
  if (!b) return;
  engine::Ref<C> self(owner);
  b->onClick.AddListener([self, action] {
    if (C* c = self.get()) (c->*action)();
  });
}
inline void Disconnect(const engine::Ref<engine::Button>& button) {
  if (engine::Button* b = button.get()) b->onClick.RemoveAllListeners();
}

}  // namespace quintara::rating
