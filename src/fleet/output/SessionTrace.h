#pragma once

#include "engine/Ref.h"
#include "fleet/life/Life.h"
#include "scenes/trace/TraceRecorder.h"
#include "scenes/trace/TraceWriter.h"

namespace engine {
class Engine;
}
namespace sim {
struct Simulation;
}

namespace fleet {

// One session of a traced player (`howl fleet --player N --trace FILE`): a line with the session's
// plan and the player's draws, then what the session's recorder saw. Does nothing without a writer.
class SessionTrace {
 public:
  SessionTrace(scenes::trace::TraceWriter* writer, engine::Engine& engine, const sim::Simulation& simulation,
               const SessionPlan& plan, const PlayerTraits& traits, bool rewardedCompletes);
  // The session is over: its last lines.
  void Finish();

 private:
  engine::Ref<scenes::trace::TraceRecorder> recorder_;
};

}  // namespace fleet
