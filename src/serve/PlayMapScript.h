#pragma once

#include <string_view>

namespace serve {

// The live map's script: `HowlLiveMap(canvas)` keeps the scene of the moment from the stream's trace
// lines (`line(l)`) and has the map renderer (scenes/trace/MapRendererScript.h, included in the page
// before it) draw it from above (`draw()`), fitted to the canvas and following the wolf where the scene
// is larger than the screen. Texts never reach it.
[[nodiscard]] std::string_view PlayMapScript();

}  // namespace serve
