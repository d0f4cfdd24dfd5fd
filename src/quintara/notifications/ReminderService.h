#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace quintara::notifications {

// The steps both reminder components share, against the platform's local notification service.
// Each failure is logged to the platform log and the next step goes on.

// Asks for the permission (not waited for), registers the channel and clears every earlier
// notification of the app.
void PrepareChannel(engine::Engine& engine, const std::string& channelID, const std::string& channelName);
// Schedules `text` under `id` on `channelID`, `hours` from the local now, repeating every `hours`.
// Throws when the platform refuses it.
void ScheduleRepeating(engine::Engine& engine, const std::string& channelID, const std::string& text,
                       int hours, int id);

}  // namespace quintara::notifications
