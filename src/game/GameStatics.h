#pragma once

namespace game {

// Forgets every static instance of the game and brings back the default settings, so that a new
// engine (a test, a restarted run) starts from a clean slate.
void ResetStatics();

}  // namespace game
