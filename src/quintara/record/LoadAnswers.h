#pragma once

#include <string>

namespace quintara {

// The last answer each network gave to a format manager's loads, so that a show request that finds
// no ad can say why in the decision record ("no ad loaded; the last load: No Network").
class LoadAnswers {
 public:
  void Failed(const char* network, std::string message);
  void Loaded(const char* network);
  // "no ad loaded", followed by the network's last failure if its last load failed.
  [[nodiscard]] std::string NoAd(const char* network) const;

 private:
  std::string& Of(const char* network);
  [[nodiscard]] const std::string& Of(const char* network) const;

  std::string max_, adMob_;
};

}  // namespace quintara
