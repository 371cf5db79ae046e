/*
 * Builds a mission's content, places the player in it and controls the intro. The content is made
 * in awake on a first play and in startinfo on a replay; both go through prepareContent, whose
 * prepared_ flag lets it succeed only once. The pieces it finds are kept as references for
 * startinfo, update and skipFlyCamera, which test each one because a template may lack it. After
 * that, update watches the kill counters to bring in the final enemy.
 */
#include "game/mission/LevelZombieInfo.h"

#include <string>

#include "engine/core/log.h"
#include "engine/nav/nav_service.h"
#include "engine/physics/components.h"
#include "game/mission/FlythroughCameraController.h"
#include "game/mission/Skip.h"
#include "game/mission/Target.h"
#include "kit/smooth_mouse_look.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

void PlayerAngle::bind(gw::Binder<PlayerAngle>& b) {
  b.field("minimumX", &PlayerAngle::minimumX);
  b.field("maximumX", &PlayerAngle::maximumX);
  b.field("PlayerLookRation", &PlayerAngle::PlayerLookRation);
}

void LevelZombieInfo::bind(gw::Binder<LevelZombieInfo>& b) {
  b.field("ObLevel", &LevelZombieInfo::ObLevel);
  b.field("FlyCamera", &LevelZombieInfo::FlyCamera);
  b.field("Otherobject", &LevelZombieInfo::Otherobject);
  b.field("End_Zombie", &LevelZombieInfo::End_Zombie);
  b.field("playerPosition", &LevelZombieInfo::playerPosition);
  b.field("playerRotation", &LevelZombieInfo::playerRotation);
  b.field("levelno", &LevelZombieInfo::levelno);
  b.field("is_last_zombie_instantiate", &LevelZombieInfo::is_last_zombie_instantiate);
  b.field("menu", &LevelZombieInfo::menu);
  b.field("fire", &LevelZombieInfo::fire);
  b.op("startinfo", &LevelZombieInfo::startinfo);
  b.op("skipFlyCamera", &LevelZombieInfo::skipFlyCamera);
  b.op("SetEnvironment", &LevelZombieInfo::SetEnvironment);
}

void LevelZombieInfo::awake() {
  // A game started straight in the gameplay scene has no LevelNo yet: it plays MissionNo.
  levelno = PlayerPref::LevelNo > 0 ? PlayerPref::LevelNo : PlayerPref::MissionNo;
  if (!PlayerPref::IsReplayGame) prepareContent();
}

void LevelZombieInfo::start() {
  // These PlayerPref values are static and keep what an earlier mission left in them, so each
  // start resets them.
  PlayerPref::Total_Enemy_Instantitale = 0;
  PlayerPref::isSkipCamera = false;
  is_last_zombie_instantiate = false;
}

void LevelZombieInfo::prepareContent() {
  // Once per scene: a replay's startinfo must not make a second copy.
  if (prepared_) return;
  // Mission numbers count from 1 and the list from 0, so mission 3 reads entry 2. A levelno of 0
  // or less becomes the list's size, which the next test rejects, instead of wrapping round to a
  // huge index.
  const std::size_t index = levelno > 0 ? static_cast<std::size_t>(levelno - 1) : GOLevel.size();
  if (index >= GOLevel.size() || !GOLevel[index]) {
    gw::logLine("LevelZombieInfo: no content for mission " + std::to_string(levelno));
    return;
  }
  // Set only past the test above, so a call that found no template may try again later.
  prepared_ = true;
  gw::Object& level = world().instantiate(GOLevel[index]);
  ObLevel = level.ref();
  auto child = [&](const char* name) {
    gw::Object* o = level.findChild(name);
    return o ? o->ref() : gw::ObjectRef();
  };
  FlyCamera = child("FlyingCamera");
  Otherobject = child("otherobject");
  End_Zombie = child("FinalZombie");
  playerPosition = child("PlayerPosition");

  gw::Object* start = playerPosition.get();
  if (gw::Object* player = world().find(scene::kPlayer); player && start) {
    // The start point is on the ground; the player's body stands on it, not in it.
    glm::vec3 at = start->transform().position();
    // Half the body's height plus a gap of 0.05: a controller 2 units high is raised by 1.05.
    if (auto* body = player->getComponent<gw::physics::CharacterController>())
      at.y += body->height * 0.5f + 0.05f;
    player->transform().setPosition(at);
  }
  // Yaw and limits change only if the start point carries a PlayerAngle; otherwise the look keeps
  // its own.
  auto* angle = start ? start->getComponent<PlayerAngle>() : nullptr;
  if (gw::Object* cam = world().find(scene::kFpsCamera))
    if (auto* look = cam->getComponent<kit::SmoothMouseLook>(); look && angle)
      look->setrotation(angle->PlayerLookRation.y);
  if (auto* limits = playerRotation.get(); limits && angle) {
    limits->minimumX = angle->minimumX;
    limits->maximumX = angle->maximumX;
  }

  // The content's waves belong to the mission manager's object, where each kill reaches them.
  if (auto* areas = level.getComponentInChildren<Target>(true); areas && !object().getComponent<Target>()) {
    // The copy comes before the destruction because it is made from the original's areas. An
    // object that already has a Target keeps it, and the content's own then stays in place.
    if (auto* copy = gw::componentCast<Target>(object().addComponentCopy(*areas))) copy->setEnabled(true);
    world().destroy(*areas);
  }
  // The navigation mesh is the content's: bake it now that the content stands.
  if (auto* nav = world().service<gw::nav::NavService>()) nav->rebake();
}

void LevelZombieInfo::startinfo() {
  // Makes the content on a replay; when awake has already made it, this returns at once and only
  // the activation below takes effect.
  prepareContent();
  if (gw::Object* o = Otherobject.get()) o->setActive(true);
  if (gw::Object* f = FlyCamera.get()) f->setActive(true);
}

void LevelZombieInfo::update() {
  if (is_last_zombie_instantiate) return;
  // Holds once at most one kill is missing: with TotalEnemy at 10, from the ninth kill on. The
  // flag is set only when End_Zombie exists, so a missing one is looked for again on the next
  // frame.
  if (PlayerPref::KillEnemy + 1 >= PlayerPref::TotalEnemy)
    if (gw::Object* z = End_Zombie.get()) {
      z->setActive(true);
      is_last_zombie_instantiate = true;
    }
}

// Both parts are optional; isSkipCamera is set even when neither is found.
void LevelZombieInfo::skipFlyCamera() {
  if (gw::Object* rig = FlyCamera.get())
    if (gw::Object* cam = rig->findChild("Camera"))
      if (auto* fly = cam->getComponent<FlythroughCameraController>()) fly->delay();
  if (gw::Object* other = Otherobject.get())
    if (auto* skip = other->getComponent<Skip>()) skip->SkipF();
  PlayerPref::isSkipCamera = true;
}

void LevelZombieInfo::SetEnvironment() {
  if (gw::Object* m = menu.get()) m->setActive(true);
  if (gw::Object* f = fire.get()) f->setActive(true);
}
