/*
 * Calls staticType() on each enemy, prop and set-piece behaviour, so that a single call to
 * registerTypes covers them together. A new behaviour is covered only once it has its own line
 * here, along with the include that declares it.
 */
#include "game/enemies/enemy_types.h"

#include "game/enemies/AI.h"
#include "game/enemies/AI_For_Zombie.h"
#include "game/enemies/FacingtoCanera.h"
#include "game/enemies/Suicide.h"
#include "game/enemies/scripted_props.h"
#include "game/enemies/set_pieces.h"

namespace enemies {

void registerTypes() {
  AI::staticType();
  AI_For_Zombie::staticType();
  HeadShoot::staticType();
  Sample::staticType();
  ZombieInstantiate::staticType();
  FacingtoCanera::staticType();
  Suicide::staticType();
  EnemyDeath::staticType();
  EnemyVisible::staticType();
  ZombieController::staticType();
  RandomTextureChange::staticType();
  DestroyObject::staticType();
  snowman::staticType();
  AttackonCamera::staticType();
  DogEating::staticType();
  CarMovement::staticType();
  EvilLaughing3level::staticType();
}

}  // namespace enemies
