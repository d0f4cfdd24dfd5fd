#pragma once

namespace engine {
class PlayerPrefs;
}
namespace scenes {
struct PlayRequest;
}

namespace app {

// Settles what a run will play before anything changes, against the install's saved progress (an
// empty one with `fresh`): the chapters (the saved chapter to 10 when none are asked for) must be
// reachable and `--lose` among them, else std::invalid_argument; an open world this run cannot
// open is dropped with a note on standard output. A saved key that the game or the SDK cannot read
// as its type (a text under an int key, say) refuses the run, also std::invalid_argument, so that
// no progress is played over.
void PlanRequest(scenes::PlayRequest& request, const engine::PlayerPrefs& progress, bool fresh);

}  // namespace app
