// The set-piece kinds of the mission content format (the README in data/missions lists their
// fields): "simpleZombies" (a spawner of biting zombies), "bomber", "dogs" (played during the
// fly-through, which they end), "car" (a car of riding zombies that crashes and burns) and
// "scream" (a zombie that screams when the player comes close). All but the dogs start with
// the waves.
#pragma once
#include <map>
#include <string>

#include "content/mission_content.h"
#include "engine/core/behaviour.h"

namespace content {

// A fire that keeps burning while its object is active: tongues of flame and smoke from the
// effects service at `perSecond`, `size` metres across, and its object's light flickering
// about the intensity it was given.
class Flames : public gw::Behaviour {
  GW_COMPONENT(Flames, gw::Behaviour)

 public:
  float size = 1.0f;
  float perSecond = 40.0f;
  static void bind(gw::Binder<Flames>& b);

 protected:
  void update() override;

 private:
  float due_ = 0.0f;
  float baseIntensity_ = -1.0f;
  float clock_ = 0.0f;
};

std::map<std::string, ContentKind> setPieceKindsShipped();

}  // namespace content
