#pragma once

#include <string_view>

namespace scenes::trace {

// The map renderer of every page that draws the world from above (the trace viewer and the served
// game): a script that defines `window.HowlMap(canvas)`, an object that frames a box of the world and
// draws one moment of it (fixtures, movers, the wolf and its trail, a full-screen ad covering the
// screen), and fills a legend with the same shapes it draws, and `HowlMap.bounds()`, the box that holds
// what a page adds to it. It knows nothing of where the moment comes from: a trace or a live stream.
[[nodiscard]] std::string_view MapRendererScript();

}  // namespace scenes::trace
