/*
 * Opens a traced session with a line of its plan and the player's draws, then attaches a recorder
 * to the engine for the rest; Finish closes that recorder.
 */
#include "fleet/output/SessionTrace.h"

#include "scenes/trace/TraceLine.h"
#include "sim/Install.h"

namespace fleet {

SessionTrace::SessionTrace(scenes::trace::TraceWriter* writer, engine::Engine& engine,
                           const sim::Simulation& simulation, const SessionPlan& plan,
                           const PlayerTraits& traits, bool rewardedCompletes) {
  if (!writer) return;
  scenes::trace::TraceLine line;
  line.Begin("session")
      .FieldInt("n", plan.number)
      .FieldInt("day", plan.day)
      .FieldInt("calendar", plan.calendarDay);
  // Milliseconds become seconds with three decimals, so none are lost: 90,500 is written as 90.5
  // seconds.
  line.Field("start", static_cast<double>(plan.startMs) / 1000, 3)
      .Field("len", static_cast<double>(plan.lengthMs) / 1000, 3);
  line.FieldInt("offline", plan.offline ? 1 : 0).Key("draws").OpenObject();
  line.FieldInt("tier", traits.tier).FieldInt("memoryMb", traits.memoryMb).Field("pace", traits.pace, 3);
  line.Field("skill", traits.skill, 3).Field("takeRewarded", traits.takeRewarded, 3);
  line.Field("watchToEnd", traits.watchToEnd, 3)
      .Field("tapAds", traits.tapAds, 3)
      .Field("buyLooks", traits.buyLooks, 3);
  line.FieldInt("rewardedCompletes", rewardedCompletes ? 1 : 0).CloseObject();
  writer->Write(line.End());
  // Attached only after the plan line is written, so that line comes before anything the recorder
  // writes.
  recorder_ = &scenes::trace::TraceRecorder::Attach(engine, *writer, &simulation.decisions->decisions());
}

void SessionTrace::Finish() {
  // Without a writer the constructor returned early and recorder_ was never set, so there is
  // nothing to finish.
  if (scenes::trace::TraceRecorder* r = recorder_.get()) r->Finish();
}

}  // namespace fleet
