// The animator as a scene component: a character's Animator on a shared controller, advanced
// once per frame by the animation service, with its events delivered to the object's behaviours
// and its pose placed in the world for the renderer and the hit zones.
//
// Rules the game relies on:
// - The component's type is named "Animator" (scenes, the driver and getComponentByTypeName use
//   that name).
// - installAnimation() adds the "animation" Late system; an enabled component also installs it on
//   its own. Every live component (enabled, object active) advances by the frame's scaled delta,
//   so at time scale 0 nothing moves and no event fires; `unscaledTime` makes one follow real time.
//   A disabled component stands still and keeps its state.
// - An event "name" (or "name(arg)") calls the operation of that name on every behaviour of the
//   same object that has it, enabled or not. When none has it, one log line per controller and
//   event name, however many characters share the controller.
// - Figures are modelled facing +Z; objects face -Z. Poses and bones are placed with a fixed 180°
//   yaw, so a figure looks along its object's forward.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/anim/anim_service.h"
#include "engine/anim/animator.h"
#include "engine/anim/pose.h"
#include "engine/anim/skeleton.h"
#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace gw::anim {

class AnimatorComponent : public Behaviour {
  using Animator = AnimatorComponent;  // names the type record "Animator"
  GW_COMPONENT(Animator, Behaviour)

 public:
  AnimatorComponent() = default;
  AnimatorComponent(std::shared_ptr<const AnimController> controller, SkeletonKind kind);

  // Replaces the controller; playback restarts from its default states.
  void setController(std::shared_ptr<const AnimController> controller);
  bool hasController() const { return animator_.has_value(); }
  SkeletonKind skeleton = SkeletonKind::Humanoid;

  // Playback. Without a controller every call is a no-op answering false / empty / 0.
  bool Play(std::string_view state, int layer = kAnyLayer, float normalizedTime = 0.0f);
  bool CrossFade(std::string_view state, float fadeSeconds, int layer = kAnyLayer);
  bool isName(int layer, std::string_view name) const;
  const std::string& currentState(int layer = 0) const;
  float normalizedTime(int layer = 0) const;
  bool inTransition(int layer = 0) const;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  float speed = 1.0f;         // multiplies every state's speed
  bool unscaledTime = false;  // advance by the real delta (menus that animate while paused)

  // Advances by dt and delivers the events passed (the animation system calls this).
  void advance(float dt);

  // The figure's pose now, in figure space, and where the figure stands in the world (the
  // object's transform with the 180° turn).
  Pose currentPose() const;
  glm::mat4 figureToWorld() const;
  std::vector<glm::mat4> jointTransforms() const;
  std::vector<BoneSegment> boneSegments() const;

  const anim::Animator* animator() const { return animator_ ? &*animator_ : nullptr; }

  static void bind(Binder<AnimatorComponent>& b);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // Named operations (buttons, delayed calls, the driver).
  void PlayOp(const std::string& state) { Play(state); }
  void refreshMirror();
  void deliver(const FiredEvent& event);

  std::optional<anim::Animator> animator_;
  // Read-only mirror of the current state per layer, for the driver.
  std::vector<std::string> states_;
  std::string state_;  // layer 0
};

}  // namespace gw::anim
