#include "sim/AdLedger.h"

#include "engine/Engine.h"

namespace sim {

int AdLedger::Add(Network network, Format format, const std::string& unitId, End end) {
  Entry e;
  e.id = static_cast<int>(entries_.size()) + 1;
  e.network = network;
  e.format = format;
  e.unitId = unitId;
  e.openedAt = engine_.time().unscaledTime();
  e.end = end;
  if (end != End::Up) e.closedAt = e.openedAt;
  entries_.push_back(std::move(e));
  Changed(entries_.back());
  return entries_.back().id;
}

int AdLedger::Open(Network network, Format format, const std::string& unitId) {
  return Add(network, format, unitId, End::Up);
}

int AdLedger::Failed(Network network, Format format, const std::string& unitId) {
  return Add(network, format, unitId, End::DisplayFailed);
}

AdLedger::Entry* AdLedger::Find(int id) {
  if (id < 1 || id > static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<std::size_t>(id - 1)];
}

const AdLedger::Entry* AdLedger::find(int id) const {
  if (id < 1 || id > static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<std::size_t>(id - 1)];
}

void AdLedger::Pay(int id, std::int64_t micros, const std::string& currency) {
  if (Entry* e = Find(id)) {
    e->valueMicros += micros;
    e->currency = currency;
    e->paidAt = engine_.time().unscaledTime();
    Changed(*e);
  }
}

void AdLedger::Reward(int id) {
  if (Entry* e = Find(id)) {
    e->rewardGranted = true;
    Changed(*e);
  }
}

void AdLedger::Close(int id, End end) {
  Entry* e = Find(id);
  if (e == nullptr || e->end != End::Up) return;  // a repeated close changes nothing
  e->end = end;
  e->closedAt = engine_.time().unscaledTime();
  Changed(*e);
}

void AdLedger::NoteLoad(Network network, Format format, bool filled) {
  ++loads_[Slot(network, format)];
  if (filled) ++fills_[Slot(network, format)];
}

int AdLedger::impressions() const {
  int n = 0;
  for (const Entry& e : entries_) n += e.end != End::DisplayFailed ? 1 : 0;
  return n;
}

std::int64_t AdLedger::revenueMicros() const {
  std::int64_t sum = 0;
  for (const Entry& e : entries_) sum += e.valueMicros;
  return sum;
}

const char* AdLedger::NameOf(Network n) {
  return n == Network::Max ? "MAX" : "AdMob";
}

const char* AdLedger::NameOf(Format f) {
  switch (f) {
    case Format::Interstitial:
      return "interstitial";
    case Format::Rewarded:
      return "rewarded";
    case Format::RewardedInterstitial:
      return "rewarded_interstitial";
    case Format::AppOpen:
      return "app_open";
    case Format::Banner:
      return "banner";
    case Format::MRec:
      return "mrec";
  }
  return "?";
}

const char* AdLedger::NameOf(End e) {
  switch (e) {
    case End::Up:
      return "up";
    case End::Watched:
      return "watched";
    case End::ClosedEarly:
      return "closed_early";
    case End::Tapped:
      return "tapped";
    case End::DisplayFailed:
      return "display_failed";
  }
  return "?";
}

}  // namespace sim
