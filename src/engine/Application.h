#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {

class World;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class RuntimePlatform { Android };

// The application as the behaviour code sees it. Tests and the simulator set reachability and
// focus; quitting and opened addresses are recorded.
class Application {
 public:
  explicit Application(World& world) : world_(world) {}

  [[nodiscard]] RuntimePlatform platform() const { return RuntimePlatform::Android; }
  [[nodiscard]] NetworkReachability internetReachability() const { return reachability_; }
  void SetInternetReachability(NetworkReachability r) { reachability_ = r; }

  // The app has focus while it is neither covered by another activity nor in the background.
  [[nodiscard]] bool isFocused() const { return covers_ == 0 && !away_; }
  // The player leaves the app (false: it goes to the background) or comes back (true). While away
  // the app's loop stands still and only the outside services' answers go on (see `Engine::Step`).
  void SetFocus(bool focused);
  [[nodiscard]] bool away() const { return away_; }

  // Another activity (a full-screen ad) takes the screen: the app loses focus, and its loop stands
  // still until every such activity has closed. Covers and the absence are counted apart: every
  // active component sees one loss (OnApplicationPause then OnApplicationFocus) when the first of
  // them begins and one gain when the last ends.
  void Cover();
  void Uncover();
  [[nodiscard]] bool covered() const { return covers_ > 0; }
  // Covered or away: no frame runs.
  [[nodiscard]] bool standsStill() const { return !isFocused(); }

  // The focus the app gains at launch, as the platform sends it; the engine calls it once, in the
  // first frame after the first scene has loaded, once its components have started.
  void Launch();

  // Asks to quit: OnApplicationQuit runs once and the runner stops after the frame.
  void Quit();
  [[nodiscard]] bool quitRequested() const { return quitRequested_; }

  // Raised when the app goes to the background (true) or comes back (false), before the
  // components hear of it; and when a quit is asked, before OnApplicationQuit runs.
  Event<bool> awayChanged;
  Event<> quitting;

  void OpenURL(std::string url) { openedUrls_.push_back(std::move(url)); }
  [[nodiscard]] const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  [[nodiscard]] const std::string& version() const { return version_; }
  void SetVersion(std::string v) { version_ = std::move(v); }
  // The build's display name.
  [[nodiscard]] const std::string& productName() const { return productName_; }
  void SetProductName(std::string n) { productName_ = std::move(n); }

 private:
  World& world_;
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  void Notify(bool wasFocused);

  bool away_ = false;
  int covers_ = 0;
  bool launched_ = false;
  bool quitRequested_ = false;
  std::vector<std::string> openedUrls_;
  std::string version_ = "1.0";
  std::string productName_ = "Howl";
};

}  // namespace engine
