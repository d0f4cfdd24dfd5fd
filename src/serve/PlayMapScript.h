#pragma once

#include <string_view>

namespace serve {

// The live map's script: `HowlMap(canvas)` keeps the scene of the moment from the stream's trace
// lines (`line(l)`) and draws it from above (`draw()`), fitted to the canvas and following the wolf
// where the scene is larger than the screen. Texts never reach it.
[[nodiscard]] std::string_view PlayMapScript();

}  // namespace serve
