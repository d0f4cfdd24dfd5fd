// The facade's receipt of the tracking-authorisation answer.
#include "quintara/core/Quintara.h"

namespace quintara {

void Quintara::ATTStatusRecieved(int status) {
  if (status != 100) StartFirebaseInitialization = true;
  log("ByeBrew Initiated...");
}

}  // namespace quintara
