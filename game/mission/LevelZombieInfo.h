// The intro controller on scene::kMissionManager: creates the mission's content from its template
// (`GOLevel`[levelno - 1]), finds its "FlyingCamera", "otherobject", "FinalZombie" and
// "PlayerPosition", puts the player there with the look and its limits from PlayerAngle, hands
// the content's target areas to the mission manager's object and bakes the navigation mesh from
// the content. It brings in the final zombie when one kill remains, and skips the fly-through.
//
// Created: content made unless the mission is being replayed (then StartLevel_info's first frame
// calls startinfo, which makes it and starts the fly-through at once).
#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace kit {
class SmoothMouseLook;
}

// The start point's data: the look limits and the starting yaw (y of PlayerLookRation, degrees).
class PlayerAngle : public gw::Component {
  GW_COMPONENT(PlayerAngle, gw::Component)

 public:
  float minimumX = -360.0f;
  float maximumX = 360.0f;
  glm::vec3 PlayerLookRation{0.0f};

  static void bind(gw::Binder<PlayerAngle>& b);
};

class LevelZombieInfo : public gw::Behaviour {
  GW_COMPONENT(LevelZombieInfo, gw::Behaviour)

 public:
  std::vector<gw::Template> GOLevel;  // mission n's content at n - 1
  gw::ObjectRef ObLevel;
  gw::ObjectRef FlyCamera, Otherobject, End_Zombie, playerPosition;
  gw::Ref<kit::SmoothMouseLook> playerRotation;
  int levelno = 0;
  bool is_last_zombie_instantiate = false;
  gw::ObjectRef menu, fire;

  void startinfo();
  void skipFlyCamera();
  void SetEnvironment();

  static void bind(gw::Binder<LevelZombieInfo>& b);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void prepareContent();
  bool prepared_ = false;
};
