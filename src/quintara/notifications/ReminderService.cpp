#include "quintara/notifications/ReminderService.h"

#include <chrono>
#include <stdexcept>

#include "engine/Engine.h"
#include "platform/Services.h"

namespace quintara::notifications {

namespace {

platform::LocalNotifications& Service(engine::Engine& engine) {
  auto* services = dynamic_cast<platform::Services*>(engine.services());
  platform::LocalNotifications* n = services ? services->notifications() : nullptr;
  if (!n) throw std::runtime_error("the notification service is not available");
  return *n;
}

}  // namespace

void PrepareChannel(engine::Engine& engine, const std::string& channelID, const std::string& channelName) {
  auto step = [&engine](auto&& run) {
    try {
      run(Service(engine));
    } catch (const std::exception& e) {
      engine.log().Info(std::string("Notification: Exception in Scheduling...") + e.what());
    }
  };
  step([](platform::LocalNotifications& n) { n.RequestPermission(platform::kPostNotificationsPermission); });
  step([&](platform::LocalNotifications& n) {
    n.RegisterChannel({channelID, channelName, 3, "Generic notifications"});
  });
  step([&](platform::LocalNotifications& n) {
    n.CancelAllNotifications();
    engine.log().Info("Notification: Daily Notification Canceled.");
  });
}

void ScheduleRepeating(engine::Engine& engine, const std::string& channelID, const std::string& text,
                       int hours, int id) {
  const std::chrono::hours every(hours);
  platform::LocalNotification notification{engine.application().productName(), text,
                                           engine.clock().LocalNow() + every,
                                           std::chrono::duration_cast<std::chrono::seconds>(every)};
  Service(engine).SendNotification(notification, id, channelID);
}

}  // namespace quintara::notifications
