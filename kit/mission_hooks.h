// The mission manager as the kit sees it: the hooks the kit's components report to, and the weak
// link each of them keeps to the scene's scene::kMissionManager. The game's manager implements MissionHooks
// on a component of that object; the kit never names the manager's type.
#pragma once
#include <string>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "state/scene_names.h"

namespace gw {
class World;
class Component;
}  // namespace gw

namespace kit {

class MissionHooks {
 public:
  virtual ~MissionHooks() = default;
  virtual void KillEnemy() {}
  virtual void Health(float /*hitPoints*/) {}
  virtual void Ammo() {}
  virtual void SaveTotalHeadShoot(const std::string& /*area*/) {}
  // A shot of the player killed an NPC this far (metres from the shot's origin to the NPC).
  virtual void SaveTotalDistanceShot(float /*metres*/) {}
  virtual void GameOver() {}
  // The mission fails with the player killed by an explosion at `point` (a suicide bomber).
  virtual void Timeover(glm::vec3 /*point*/) {}
  virtual void StartArmor() {}
  virtual void CrossHairShow() {}
  virtual void CrossHairHide() {}
  virtual void Zoom_in1() {}
  virtual void Zoom_out() {}
  virtual void usegarnade() {}
  virtual void healthTextanimate() {}
  virtual void magzinefullanimation() {}
  // Feedback for the player: a shot left the gun in hand; the player's shot hit an NPC's zone
  // (the head, or a hit that killed it); the player took `damage` from a blow struck at `from`
  // (`known`: the striker is known).
  virtual void ShotFired() {}
  virtual void EnemyHit(bool /*headShot*/, bool /*killed*/) {}
  virtual void PlayerHurt(float /*damage*/, glm::vec3 /*from*/, bool /*known*/) {}
};

// A weak link to the mission manager. connect() takes it only while PlayerPref::is_apply_chang is
// true; otherwise (or when the manager is gone) get() is null and every hook call is skipped.
class MissionLink {
 public:
  void connect(gw::World& world);
  void reset() { manager_.reset(); }
  MissionHooks* get() const;
  explicit operator bool() const { return get() != nullptr; }

  // Calls one hook when linked: link.call(&MissionHooks::KillEnemy).
  template <class... P, class... A>
  void call(void (MissionHooks::*hook)(P...), A&&... args) const {
    if (auto* m = get()) (m->*hook)(std::forward<A>(args)...);
  }

 private:
  gw::Ref<gw::Component> manager_;
};

}  // namespace kit
