#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Clock.h"

namespace platform {

// The runtime permission an app needs to post notifications.
inline constexpr std::string_view kPostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";

// A notification channel as the system settings show it.
struct NotificationChannel {
  std::string id;
  std::string name;
  int importance = 3;  // the platform's default importance
  std::string description;
};

// One local notification: shown at `fireTime` (device-local time), then every `repeatInterval`
// when one is given.
struct LocalNotification {
  std::string title;
  std::string text;
  engine::Clock::TimePoint fireTime;
  std::optional<std::chrono::seconds> repeatInterval;
};

// The platform's local notification service. Each call may throw when the platform refuses it.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  // Asks the player for a runtime permission; the answer comes later and is not reported.
  virtual void RequestPermission(std::string_view permission) = 0;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Removes every notification of the app, scheduled or shown.
  virtual void CancelAllNotifications() = 0;
  // Schedules `notification` under `id` on `channelId`; an id already scheduled is replaced.
  virtual void SendNotification(const LocalNotification& notification, int id,
                                std::string_view channelId) = 0;
};

}  // namespace platform
