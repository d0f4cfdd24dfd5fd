#pragma once

#include <string_view>

namespace report {

// The map renderer every page that draws the world from above uses (the trace viewer today): a script
// that defines `window.HowlMap(canvas)`, an object that frames a box of the world and draws one moment
// of it (fixtures, movers, the wolf and its trail, a full-screen ad covering the screen), and fills a
// legend with the same shapes it draws. It knows nothing of where the moment comes from.
[[nodiscard]] std::string_view MapRendererScript();

}  // namespace report
