#pragma once

#include <functional>
#include <memory>
#include <string>

#include "scenes/Playthrough.h"
#include "serve/PlayServer.h"

namespace engine {
class Runner;
}
namespace sim {
struct Simulation;
}
namespace scenes::trace {
class TraceRecorder;
}

namespace serve {

class AdScreen;
class PersonInput;
class StreamHub;

struct ServeRequest {
  ServeAddress address;
  double speed = 1;  // the clock runs this many times faster than the wall clock
};

// A play with a person in the autopilot's place: the game runs in real time at the frame rate, its
// state streams to the page, the page's input moves the same stick, attack button and buttons the
// autopilot would press, and the person decides how each full-screen ad ends.
class ServedPlay {
 public:
  // Binds the address at once (std::runtime_error when it cannot); nothing runs yet.
  ServedPlay(engine::Runner& runner, const sim::Simulation& simulation, const ServeRequest& request);
  ~ServedPlay();
  ServedPlay(const ServedPlay&) = delete;
  ServedPlay& operator=(const ServedPlay&) = delete;

  // The page's address with its one-time key.
  [[nodiscard]] std::string Url() const;

  // Boots `playthrough`'s build and plays until `stop` holds or the app quits, then leaves the app
  // as a person closing it does. What the chapters came to, as the autopilot's play reports it.
  scenes::PlaySummary Run(scenes::Playthrough& playthrough, const std::function<bool()>& stop);

 private:
  struct Tally;
  void AfterFrame(long long frame);
  void Publish(std::string& last, std::string line);
  [[nodiscard]] std::string Toast() const;

  engine::Runner& runner_;
  const sim::Simulation& simulation_;
  ServeRequest request_;
  std::unique_ptr<StreamHub> hub_;
  std::unique_ptr<PersonInput> input_;
  std::unique_ptr<AdScreen> ads_;
  std::unique_ptr<Tally> tally_;
  std::string lastUi_, lastAd_, lastBanners_;
  std::unique_ptr<PlayServer> server_;  // last: it serves the hub and the input above
};

}  // namespace serve
