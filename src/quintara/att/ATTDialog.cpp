#include "quintara/att/ATTDialog.h"

#include "engine/Engine.h"
#include "quintara/core/Quintara.h"

namespace quintara {

void ATTDialog::Start() {
  const bool isPortrait = engine().device().orientation() == engine::ScreenOrientation::Portrait;
  if (engine::GameObject* layout = (isPortrait ? portrait : landscape).get()) layout->SetActive(true);
}

void ATTDialog::OKClicked() {
  Quintara::Log("Showing ATT Dialog.");
}

void ATTDialog::AuthorizationTrackingReceived(int status) {
  if (Quintara* q = Quintara::Instance()) q->ATTStatusRecieved(status);
}

}  // namespace quintara
