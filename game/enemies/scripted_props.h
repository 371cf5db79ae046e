// Small behaviours for the scripted scenes' figures and clean-up:
// - EnemyDeath: a body falls ("Die forward" on an odd draw, else "Die backwards"); stopanimation
//   (an animation event) freezes it.
// - EnemyVisible: shows its HealthBar within 15 m of the main camera; I_Can_See(point) tells
//   whether a point is in front of the camera and inside its view.
// - ZombieController: plays `animationName` on the first frame.
// - RandomTextureChange: a random material of Matr for the object's renderer.
// - DestroyObject: removes its object `time` s after the first frame and wakes `cityizon`.
// - snowman: hides ("hidden") until seen within `seeDistance`, then stands up ("idle") and turns to
//   its target; back to hiding when unseen beyond it; explodes when a car's "colSuspension"
//   touches it while not hidden. targetObj left empty is the player.
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/render/scene_components.h"

namespace gw::anim {
class AnimatorComponent;
}

class EnemyDeath : public gw::Behaviour {
  GW_COMPONENT(EnemyDeath, gw::Behaviour)

 public:
  gw::Ref<gw::anim::AnimatorComponent> anim;
  void stopanimation();
  static void bind(gw::Binder<EnemyDeath>& b);

 protected:
  void start() override;
};

class EnemyVisible : public gw::Behaviour {
  GW_COMPONENT(EnemyVisible, gw::Behaviour)

 public:
  gw::ObjectRef Target;
  gw::ObjectRef HealthBar;
  gw::Ref<gw::render::CameraComponent> mainCamera;
  float playerDistance = 0.0f;

  bool I_Can_See(glm::vec3 point) const;
  static void bind(gw::Binder<EnemyVisible>& b);

 protected:
  void start() override;
  void update() override;
};

class ZombieController : public gw::Behaviour {
  GW_COMPONENT(ZombieController, gw::Behaviour)

 public:
  std::string animationName;
  gw::Ref<gw::anim::AnimatorComponent> anim;
  static void bind(gw::Binder<ZombieController>& b);

 protected:
  void start() override;
};

class RandomTextureChange : public gw::Behaviour {
  GW_COMPONENT(RandomTextureChange, gw::Behaviour)

 public:
  std::vector<gw::render::Material> Matr;
  static void bind(gw::Binder<RandomTextureChange>& b);

 protected:
  void start() override;
};

class DestroyObject : public gw::Behaviour {
  GW_COMPONENT(DestroyObject, gw::Behaviour)

 public:
  float time = 20.0f;
  gw::ObjectRef cityizon;
  static void bind(gw::Binder<DestroyObject>& b);

 protected:
  void start() override;
};

class snowman : public gw::Behaviour {
  GW_COMPONENT(snowman, gw::Behaviour)

 public:
  gw::ObjectRef targetObj;
  float seeDistance = 60.0f;
  gw::Template exploderObj;
  gw::Ref<gw::anim::AnimatorComponent> anim;
  std::string behaviour = "hidden";
  float n = 0.0f;
  bool isVisible = false;

  void reset();
  static void bind(gw::Binder<snowman>& b);
  void onTriggerEnter(gw::Component& other) override;

 protected:
  void start() override;
  void update() override;
};
