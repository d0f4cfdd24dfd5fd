#include "quintara/record/LoadAnswers.h"

#include <cstring>

#include "quintara/record/DecisionNotes.h"

namespace quintara {

void LoadAnswers::Failed(const char* network, std::string message) {
  Of(network) = message.empty() ? "failed" : std::move(message);
}

void LoadAnswers::Loaded(const char* network) {
  Of(network).clear();
}

std::string LoadAnswers::NoAd(const char* network) const {
  const std::string& last = Of(network);
  return last.empty() ? "no ad loaded" : "no ad loaded; the last load: " + last;
}

std::string& LoadAnswers::Of(const char* network) {
  return std::strcmp(network, kNoteMax) == 0 ? max_ : adMob_;
}

const std::string& LoadAnswers::Of(const char* network) const {
  return std::strcmp(network, kNoteMax) == 0 ? max_ : adMob_;
}

}  // namespace quintara
