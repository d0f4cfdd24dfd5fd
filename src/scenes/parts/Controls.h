#pragma once

#include <initializer_list>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "scenes/SceneKit.h"
#include "scenes/standins/AnimalController.h"
#include "scenes/standins/HoldButton.h"
#include "scenes/standins/Joystick.h"

namespace scenes {

// The touch controls canvas of a playing scene: the stick, attack, sprint, jump and howl, and the
// wolf's health bar.
struct Controls {
  engine::GameObject& canvas;
  Joystick& joystick;
  HoldButton& attack;
  HoldButton& sprint;
  engine::Button& jump;
  engine::Button& howl;
  engine::Image& health;
};

// Builds the canvas under `parent` and lists the stick and buttons for the player. The attack
// button's meaning is the scene's (it binds `attack.pressed` and `attack.released`).
Controls BuildControls(SceneKit& kit, engine::GameObject& parent);

// Sprint, jump and howl act on whichever of `wolves` is shown.
void WireWolfControls(Controls& controls, std::initializer_list<AnimalController*> wolves);

}  // namespace scenes
