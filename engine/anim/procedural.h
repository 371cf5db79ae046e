// Procedural poses keyed by animation state name: the motions of humanoids, quadrupeds and the
// stacked figure, generated from the state's phase instead of authored clips, and the pose of a
// whole animator (cross-fades within a layer, layers over one another by weight and mask).
//
// State names are matched loosely by the motion words they contain ("walk", "run", "attack",
// "death", "die forward", "bark", "hide", ...), ignoring case, blanks and underscores, so a
// scene's own state names find their motion. A base-layer state without a motion takes the idle
// pose; on a higher layer it contributes nothing (an "Empty" overlay state leaves the layers
// below alone).
#pragma once
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/anim/pose.h"

namespace gw::anim {

enum class Motion {
  None,  // no motion for this name and kind
  Idle,
  Walk,
  Run,
  Attack,
  Hit,
  Scream,
  Bite,
  Crawl,
  DeathBackward,  // quadrupeds fall on their side
  DeathForward,
  Bark,
  Leap,
  Hide,
};

Motion motionForState(SkeletonKind kind, std::string_view state);

// phase: the fraction of a cycle for cyclic motions (idle, walk, run, crawl, bark, wobble), the
// progress 0..1 of one-shot ones (attack, hit, scream, bite, deaths, leap, hide), which hold
// their last pose at 1. A motion the kind lacks gives its idle pose.
Pose motionPose(SkeletonKind kind, Motion motion, float phase);

// The pose for a state name; unknown names give the idle pose.
Pose statePose(SkeletonKind kind, std::string_view state, float phase);

// The pose of everything the animator plays now.
Pose animatorPose(const Animator& animator, SkeletonKind kind);

}  // namespace gw::anim
