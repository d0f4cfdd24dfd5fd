#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace sim {

// What the simulated ad networks themselves showed: one entry per impression, as a mediation
// dashboard sees it. No analytics switch of the app reaches it, so it is the ground truth that
// counts of impressions and revenue are checked against.
class AdLedger {
 public:
  enum class Network { Max, AdMob };
  enum class Format { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner, MRec };
  // How a shown ad ended. Banners and medium rectangles stay `Up` until hidden or destroyed.
  enum class End { Up, Watched, ClosedEarly, Tapped, DisplayFailed };

  struct Entry {
    int id = 0;
    Network network = Network::Max;
    Format format = Format::Interstitial;
    std::string unitId;
    double openedAt = 0;   // the engine's unscaled (real) seconds
    double closedAt = -1;  // -1 while the ad is still up
    std::int64_t valueMicros = 0;
    double paidAt = -1;  // the engine's unscaled seconds of the last payment; -1 while unpaid
    std::string currency = "USD";
    End end = End::Up;
    bool rewardGranted = false;
    [[nodiscard]] bool fullScreen() const { return format != Format::Banner && format != Format::MRec; }
  };

  explicit AdLedger(engine::Engine& engine) : engine_(engine) {}

  // An ad opened on screen (a full-screen ad's open, a banner view's first paid refresh); returns its id.
  int Open(Network network, Format format, const std::string& unitId);
  // A display that failed before anything showed: kept with `End::DisplayFailed`, no impression.
  int Failed(Network network, Format format, const std::string& unitId);
  void Pay(int id, std::int64_t micros, const std::string& currency);
  void Reward(int id);
  void Close(int id, End end);
  // A load the network answered: whether it returned an ad (for fill rates).
  void NoteLoad(Network network, Format format, bool filled);

  // Called after every change of an entry (opened, failed, paid, rewarded, closed); one observer.
  void SetObserver(std::function<void(const Entry&)> observer) { observer_ = std::move(observer); }

  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
  [[nodiscard]] const Entry* find(int id) const;
  // Impressions (entries that opened) and their revenue, of every network and format.
  [[nodiscard]] int impressions() const;
  // Loads answered, and of those the ones that returned an ad.
  [[nodiscard]] int loads(Network network, Format format) const { return loads_[Slot(network, format)]; }
  [[nodiscard]] int fills(Network network, Format format) const { return fills_[Slot(network, format)]; }
  [[nodiscard]] std::int64_t revenueMicros() const;

  [[nodiscard]] static const char* NameOf(Network n);
  [[nodiscard]] static const char* NameOf(Format f);
  [[nodiscard]] static const char* NameOf(End e);

 private:
  Entry* Find(int id);
  void Changed(const Entry& e) const {
    if (observer_) observer_(e);
  }
  int Add(Network network, Format format, const std::string& unitId, End end);

  engine::Engine& engine_;
  std::vector<Entry> entries_;
  std::function<void(const Entry&)> observer_;
  static constexpr int kSlots = 2 * 6;
  static int Slot(Network n, Format f) { return static_cast<int>(n) * 6 + static_cast<int>(f); }
  std::array<int, kSlots> loads_{}, fills_{};
};

}  // namespace sim
