#include "app/autoplay_objectives.h"

#include <string>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_service.h"
#include "kit/player_layers.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace gw::app::autoplay {

namespace {

constexpr float kShotRange = 300.0f;

std::string fraction(int done, int total) { return std::to_string(done) + "/" + std::to_string(total); }

bool underHostage(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (p->getComponentByTypeName("Hostage") || p->getComponentByTypeName("Suicide")) return true;
  return false;
}

}  // namespace

bool skipsIntro(bool always, std::uint64_t missionSeed) { return always || ((missionSeed >> 17) & 1u) != 0; }

bool hostageInLineOfFire(World& world, const Senses& s) {
  if (!s.hasPlayer) return false;
  auto hit = physics::raycast(world, s.eye, s.forward, kShotRange, kit::kPlayerBlockMask, false);
  const Object* o = hit ? hit->object.get() : nullptr;
  if (o && underHostage(*o)) return true;
  // Shots spread and targets move: nothing within a few degrees of the hostage either.
  for (Component* h : componentsNamed(world, "Hostage")) {
    if (boolField(*h, "isDead", false)) continue;
    const glm::vec3 to = h->object().transform().position() + glm::vec3(0.0f, 1.0f, 0.0f) - s.eye;
    const float d = glm::length(to);
    // A clear margin of a few degrees beyond the body's own width as seen from here.
    const float margin = glm::radians(5.0f) + std::atan2(0.6f, d);
    if (d > 1e-3f && glm::dot(to / d, s.forward) > std::cos(margin)) return true;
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
    if (boolField(h, "isDead", false)) state = "lost";
    else if (numberField(h, "TargetDistance", 99.0f) <= 1.5f) state = "safe";
    else if (numberField(h, "KillEnemies", 0.0f) >= numberField(h, "RescueAfterKillEnemies", 2.0f)) state = "freed";
    r["hostage"] = state;
  }
  r["intro"] = PlayerPref::isSkipCamera ? "skipped" : "watched";
  return r;
}

}  // namespace gw::app::autoplay
