#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "platform/Notifications.h"

namespace engine {
class Engine;
}

namespace sim {

// The local notification service: keeps the channels and what is scheduled, so that tests and
// `howl` can show the reminders ahead. The player's answer to the permission request is a
// setting; without the permission nothing is shown, though everything is still scheduled.
class SimNotifications final : public platform::LocalNotifications {
 public:
  struct Scheduled {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    engine::Clock::TimePoint fireTime;  // device-local
    std::optional<std::chrono::seconds> repeat;
  };
  // One time a scheduled notification comes up.
  struct Firing {
    int id = 0;
    std::string title;
    std::string text;
    engine::Clock::TimePoint at;  // device-local
  };

  explicit SimNotifications(engine::Engine& engine) : engine_(engine) {}

  void RequestPermission(std::string_view permission) override;
  void RegisterChannel(const platform::NotificationChannel& channel) override;
  void CancelAllNotifications() override;
  void SendNotification(const platform::LocalNotification& notification, int id,
                        std::string_view channelId) override;

  // Steering.
  void SetPermissionAnswer(bool grants) { grants_ = grants; }
  void SetCancelFails(bool fails) { cancelFails_ = fails; }
  void SetSendFails(bool fails) { sendFails_ = fails; }

  // Reading.
  [[nodiscard]] const std::vector<Scheduled>& scheduled() const { return scheduled_; }
  [[nodiscard]] const Scheduled* Find(int id) const;
  [[nodiscard]] const std::map<std::string, platform::NotificationChannel>& channels() const {
    return channels_;
  }
  [[nodiscard]] const std::vector<std::string>& permissionRequests() const { return permissionRequests_; }
  [[nodiscard]] bool permissionGranted() const { return granted_; }
  [[nodiscard]] int cancelCount() const { return cancels_; }
  // Every firing in [from, to) (device-local times), repeats included, in time order.
  [[nodiscard]] std::vector<Firing> Firings(engine::Clock::TimePoint from, engine::Clock::TimePoint to) const;
  // The firings of the next `days` days from the engine's local now.
  [[nodiscard]] std::vector<Firing> Upcoming(int days) const;

 private:
  engine::Engine& engine_;
  std::map<std::string, platform::NotificationChannel> channels_;
  std::vector<Scheduled> scheduled_;
  std::vector<std::string> permissionRequests_;
  bool grants_ = true;
  bool granted_ = false;
  bool cancelFails_ = false;
  bool sendFails_ = false;
  int cancels_ = 0;
};

}  // namespace sim
