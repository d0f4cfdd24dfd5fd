#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

// The parameters of an animation state machine, as plain state. No clip plays: the scene says how
// long the current state lasts, and tests read the parameters the game set.
class Animator final : public Component {
 public:
  struct StateInfo {
    std::string name;
    float length = 1;
  };

  void SetBool(std::string_view name, bool v) { Param(name).b = v; }
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float v) { Param(name).f = v; }
  [[nodiscard]] float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int v) { Param(name).i = v; }
  [[nodiscard]] int GetInteger(std::string_view name) const;
  // A trigger stays set until reset; `triggerCount` counts every SetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name) { Param(name).trigger = false; }
  [[nodiscard]] bool IsTriggerSet(std::string_view name) const;
  [[nodiscard]] int triggerCount(std::string_view name) const;

  void Play(std::string state) { state_.name = std::move(state); }
  [[nodiscard]] const StateInfo& GetCurrentAnimatorStateInfo(int /*layer*/ = 0) const { return state_; }
  void SetCurrentState(std::string name, float length) { state_ = {std::move(name), length}; }
  [[nodiscard]] float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

 private:
  struct Parameter {
    std::string name;
    bool b = false;
    float f = 0;
    int i = 0;
    bool trigger = false;
    int triggers = 0;
  };
  Parameter& Param(std::string_view name);
  [[nodiscard]] const Parameter* Find(std::string_view name) const;

  std::vector<Parameter> params_;  // few per animator: a scan beats a map and never allocates
  StateInfo state_{"Idle", 1};
  float speed_ = 1;
};

}  // namespace engine
