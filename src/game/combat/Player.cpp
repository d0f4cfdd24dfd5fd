#include "game/combat/Player.h"

namespace game {

engine::Ref<Player> Player::instance;

}  // namespace game
