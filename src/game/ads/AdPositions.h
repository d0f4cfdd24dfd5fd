#pragma once

namespace game {

// Where AdMob places a banner or a medium rectangle. The values are AdMob's own.
enum class AdMobAdPosition : int {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

// Where AppLovin MAX places a medium rectangle (its banner positions take the same values).
enum class MaxAdViewPosition : int {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

}  // namespace game
