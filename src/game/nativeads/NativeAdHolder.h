#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace game {

// The native-ad package's holder of one native ad on a screen. Loading and laying out the
// creative is the package's business; this holder records what the game told it and raises the
// package's events for whoever listens (the SDK's native-ad handler).
class NativeAdHolder final : public engine::Component {
 public:
  enum class Request { Fetch, Hide, Show };
  // A paid impression's value: millionths of the currency unit, and the currency code.
  struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
  };

  engine::Event<const std::string&> AdLoaded;
  engine::Event<const std::string&> AdFailed;
  engine::Event<> AdClicked;
  engine::Event<const AdValue&> OnAdPaid;

  // Asks for a fresh ad.
  void FetchAd() { requests_.push_back(Request::Fetch); }
  void HideAd() {
    requests_.push_back(Request::Hide);
    adShown_ = false;
  }
  void ShowAd() {
    requests_.push_back(Request::Show);
    adShown_ = true;
  }

  [[nodiscard]] bool adShown() const { return adShown_; }
  [[nodiscard]] const std::vector<Request>& requests() const { return requests_; }
  [[nodiscard]] int Count(Request r) const;
  void ClearRequests() { requests_.clear(); }

 private:
  std::vector<Request> requests_;
  bool adShown_ = true;  // as the scene placed it
};

}  // namespace game
