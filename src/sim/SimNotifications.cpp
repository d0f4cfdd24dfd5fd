#include "sim/SimNotifications.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"

namespace sim {

void SimNotifications::RequestPermission(std::string_view permission) {
  permissionRequests_.emplace_back(permission);
  if (permission == platform::kPostNotificationsPermission) granted_ = grants_;
}

void SimNotifications::RegisterChannel(const platform::NotificationChannel& channel) {
  if (channel.id.empty()) throw std::invalid_argument("a notification channel needs an id");
  channels_[channel.id] = channel;
}

void SimNotifications::CancelAllNotifications() {
  if (cancelFails_) throw std::runtime_error("the notification manager is not available");
  ++cancels_;
  scheduled_.clear();
}

void SimNotifications::SendNotification(const platform::LocalNotification& notification, int id,
                                        std::string_view channelId) {
  if (sendFails_) throw std::runtime_error("the notification manager is not available");
  if (!channels_.contains(std::string(channelId)))
    throw std::invalid_argument("no notification channel \"" + std::string(channelId) + "\"");
  if (notification.repeatInterval && notification.repeatInterval->count() <= 0)
    throw std::invalid_argument("a repeat interval must be longer than zero");
  Scheduled s{id,
              std::string(channelId),
              notification.title,
              notification.text,
              notification.fireTime,
              notification.repeatInterval};
  auto same = std::ranges::find(scheduled_, id, &Scheduled::id);
  if (same != scheduled_.end())
    *same = std::move(s);
  else
    scheduled_.push_back(std::move(s));
}

const SimNotifications::Scheduled* SimNotifications::Find(int id) const {
  auto it = std::ranges::find(scheduled_, id, &Scheduled::id);
  return it == scheduled_.end() ? nullptr : &*it;
}

std::vector<SimNotifications::Firing> SimNotifications::Firings(engine::Clock::TimePoint from,
                                                                engine::Clock::TimePoint to) const {
  std::vector<Firing> out;
  for (const auto& s : scheduled_) {
    auto at = s.fireTime;
    if (s.repeat && at < from) at += ((from - at) / *s.repeat) * *s.repeat;
    for (; at < to; at += *s.repeat) {
      if (at >= from) out.push_back({s.id, s.title, s.text, at});
      if (!s.repeat) break;
    }
  }
  std::ranges::stable_sort(out, {}, &Firing::at);
  return out;
}

std::vector<SimNotifications::Firing> SimNotifications::Upcoming(int days) const {
  auto now = engine_.clock().LocalNow();
  return Firings(now, now + std::chrono::days(days));
}

}  // namespace sim
