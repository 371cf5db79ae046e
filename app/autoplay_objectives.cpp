#include "app/autoplay_objectives.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_service.h"
#include "kit/player_layers.h"
#include "kit/weapon_behavior.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace gw::app::autoplay {

namespace {

constexpr float kShotRange = 300.0f;
// A grenade is lobbed at zombies 8-25 units off; its blast reaches a few units round them.
// The hostage's body (a capsule 1.8 tall, 0.3 round) as the bot pictures it: points up its
// axis 0.3 apart, each with the capsule's radius and half the spacing.
constexpr float kBodyHeights[] = {0.3f, 0.6f, 0.9f, 1.2f, 1.5f};
constexpr float kBodyRadius = 0.45f;
constexpr float kLobMin = 8.0f, kLobMax = 25.0f, kBlastMargin = 10.0f;

std::string fraction(int done, int total) { return std::to_string(done) + "/" + std::to_string(total); }

bool underHostage(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (p->getComponentByTypeName("Hostage") || p->getComponentByTypeName("Suicide")) return true;
  return false;
}

// The cone the next shot may take, in degrees: the gun's spread as it stands this frame (moving
// or in the air widens it) with room for the frame's change, the turn the view makes this frame,
// and a degree for the aim's own wobble.
float shotConeDegrees(float turnDegrees) {
  float spread = 0.0f;
  if (Object* gun = PlayerPref::CurrentGun.get())
    if (auto* w = gun->getComponent<kit::WeaponBehavior>()) spread = w->currentSpread();
  return spread * 1.1f + turnDegrees + 1.0f;
}

bool liveHostage(const Component& h) { return !boolField(h, "isDead", false); }

// Whether some part of a standing body at `feet`, from its feet to its head (close by, a body spans
// a wide angle up and down), lies within `cone` radians of the view, with a margin of the body's
// width as seen from the eye.
bool bodyInCone(const Senses& s, glm::vec3 feet, float cone) {
  for (float height : kBodyHeights) {
    const glm::vec3 to = feet + glm::vec3(0.0f, height, 0.0f) - s.eye;
    const float d = glm::length(to);
    if (d < kBodyRadius + 0.2f) return true;
    const float margin = cone + std::atan2(kBodyRadius, d);
    if (glm::dot(to / d, s.forward) > std::cos(margin)) return true;
  }
  return false;
}

// Every Suicide in the scene, also those under a group not yet out (the waves before the
// fly-through ends): a bomber that appears under the crosshair must not take that frame's shot.
std::vector<Component*> everyBomber(const World& world) {
  std::vector<Component*> out;
  std::vector<Object*> stack(world.roots().begin(), world.roots().end());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->isTemplate() || o->destroying()) continue;
    if (Component* c = o->getComponentByTypeName("Suicide")) out.push_back(c);
    for (Object* c : o->children()) stack.push_back(c);
  }
  return out;
}

}  // namespace

bool skipsIntro(bool always, std::uint64_t missionSeed) { return always || ((missionSeed >> 17) & 1u) != 0; }

bool hostageInLineOfFire(World& world, const Senses& s, float turnDegrees) {
  if (!s.hasPlayer) return false;
  const auto hostages = componentsNamed(world, "Hostage");
  if (hostages.empty()) return false;
  auto hit = physics::raycast(world, s.eye, s.forward, kShotRange, kit::kPlayerBlockMask, false);
  const Object* o = hit ? hit->object.get() : nullptr;
  if (o && underHostage(*o)) return true;
  // Shots spread and targets move: nothing within the gun's cone of any part of the hostage.
  const float cone = glm::radians(shotConeDegrees(turnDegrees));
  for (Component* h : hostages)
    if (liveHostage(*h) && bodyInCone(s, h->object().transform().position(), cone)) return true;
  return false;
}

bool bomberInLineOfFire(const World& world, const Senses& s, float turnDegrees) {
  if (!s.hasPlayer) return false;
  // The same cone as for the hostage and a few degrees more: the kit's auto-fire shoots a bomber
  // the moment it is under the crosshair, and the aim may be swinging towards one.
  const float cone = glm::radians(shotConeDegrees(turnDegrees) + 3.0f);
  for (Component* b : everyBomber(world))
    if (!boolField(*b, "isDead", false) && bodyInCone(s, b->object().transform().position(), cone))
      return true;
  return false;
}

bool hostageNearBlast(const World& world, const Senses& s) {
  for (Component* h : componentsNamed(world, "Hostage")) {
    if (!liveHostage(*h)) continue;
    const glm::vec3 at = h->object().transform().position();
    for (const Enemy& e : s.enemies)
      if (e.distance > kLobMin - 1.0f && e.distance < kLobMax + 1.0f &&
          glm::distance(e.feet, at) < kBlastMargin)
        return true;
  }
  // A shot bomber goes off and the mission fails: the same margin round every live one.
  for (Component* b : componentsNamed(world, "Suicide")) {
    if (boolField(*b, "isDead", false)) continue;
    const glm::vec3 to = b->object().transform().position() + glm::vec3(0.0f, 1.0f, 0.0f) - s.eye;
    const float d = glm::length(to);
    const float margin = glm::radians(5.0f) + std::atan2(0.6f, d);
    if (d > 1e-3f && glm::dot(to / d, s.forward) > std::cos(margin)) return true;
  }
  return false;
}

bool introRunning(const World& world) {
  Component* intro = componentOn(world, scene::kMissionManager, "LevelZombieInfo");
  return intro && objectField(*intro, "FlyCamera") != nullptr && !PlayerPref::isSkipCamera;
}

nlohmann::ordered_json objectivesReport(const World& world) {
  nlohmann::ordered_json r;
  r["tasks"] = fraction(PlayerPref::ExtraTask_achivement, PlayerPref::TotalExtraTask);
  int shot = 0, computers = 0, defused = 0, bombs = 0;
  for (Component* c : componentsNamed(world, "ComputerDestroy")) {
    ++computers;
    shot += boolField(*c, "Firecomplete", false) ? 1 : 0;
  }
  for (Component* c : componentsNamed(world, "TimeBomb")) {
    ++bombs;
    defused += boolField(*c, "IsDifuseBump", false) ? 1 : 0;
  }
  if (computers) r["computers"] = fraction(shot, computers);
  if (bombs) r["bombs"] = fraction(defused, bombs);
  if (Component* t = componentOn(world, scene::kMissionManager, "Target")) {
    const int total = static_cast<int>(numberField(*t, "TotalArea", 0.0f));
    const int current = static_cast<int>(numberField(*t, "currentArea", 0.0f));
    r["areas"] = fraction(std::min(current, total), total);
  }
  const auto hostages = componentsNamed(world, "Hostage");
  if (!hostages.empty()) {
    Component& h = *hostages.front();
    std::string state = "waiting";
    if (boolField(h, "isDead", false))
      state = "lost";
    else if (numberField(h, "TargetDistance", 99.0f) <= 1.5f)
      state = "safe";
    else if (numberField(h, "KillEnemies", 0.0f) >= numberField(h, "RescueAfterKillEnemies", 2.0f))
      state = "freed";
    r["hostage"] = state;
  }
  r["intro"] = PlayerPref::isSkipCamera ? "skipped" : "watched";
  return r;
}

}  // namespace gw::app::autoplay
