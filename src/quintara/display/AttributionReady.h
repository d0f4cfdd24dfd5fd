#pragma once

namespace quintara {

class Quintara;

// Whether a show request may be reported at once rather than held back for the replay:
// attribution is switched on and started, and ByteBrew, when switched on, has initialised.
[[nodiscard]] bool AttributionReady(const Quintara& q);

}  // namespace quintara
