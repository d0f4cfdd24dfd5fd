#include "engine/Animator.h"

#include <algorithm>

namespace engine {

Animator::Parameter& Animator::Param(std::string_view name) {
  for (auto& p : params_)
    if (p.name == name) return p;
  params_.push_back({std::string(name)});
  return params_.back();
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
  auto it = std::find_if(params_.begin(), params_.end(), [&](const Parameter& p) { return p.name == name; });
  return it == params_.end() ? nullptr : &*it;
}

bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = Find(name);
  return p && p->b;
}

float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = Find(name);
  return p ? p->f : 0;
}

int Animator::GetInteger(std::string_view name) const {
  const Parameter* p = Find(name);
  return p ? p->i : 0;
}

void Animator::SetTrigger(std::string_view name) {
  Parameter& p = Param(name);
  p.trigger = true;
  ++p.triggers;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const Parameter* p = Find(name);
  return p && p->trigger;
}

int Animator::triggerCount(std::string_view name) const {
  const Parameter* p = Find(name);
  return p ? p->triggers : 0;
}

}  // namespace engine
