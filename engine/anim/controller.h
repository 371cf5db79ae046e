// Animator controller descriptions: the layers of a character's animation, each with named
// states (length, loop, speed, events) and simple transitions. One description is shared by
// every animator of a kind of character; animators hold it through a shared pointer.
#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gw::anim {

// A named moment of a state, at normalized time 0..1, reported by Animator::update.
struct AnimEventDesc {
  std::string name;
  float normalizedTime = 0.0f;
};

// Leave the state for `to` when its conditions hold: the bool flag (when named) equals
// `flagValue`, and the normalized time has reached `exitTime` (when >= 0).
struct AnimTransitionDesc {
  std::string to;
  std::string flag;
  bool flagValue = true;
  float exitTime = -1.0f;
  float fadeSeconds = 0.1f;
};

struct AnimStateDesc {
  std::string name;
  float lengthSeconds = 1.0f;
  bool loop = true;
  float speed = 1.0f;
  std::vector<AnimEventDesc> events;
  std::vector<AnimTransitionDesc> transitions;
};

// Which joints a layer drives when the pose is built: an upper-body layer (an attack over a
// walk) leaves the legs and the root to the layers below it.
enum class LayerMask { FullBody, UpperBody };

struct AnimLayerDesc {
  std::string name;
  std::vector<AnimStateDesc> states;
  std::string defaultState;    // empty: the first state
  float defaultWeight = 1.0f;  // layer 0 always counts fully
  LayerMask mask = LayerMask::FullBody;
  // Checked from any state (except when the target already plays), before the state's own.
  std::vector<AnimTransitionDesc> anyStateTransitions;
};

struct AnimController {
  std::string name;
  std::vector<AnimLayerDesc> layers;

  const AnimStateDesc* findState(int layer, std::string_view state) const;
  // Index of the first layer that has the state, or -1.
  int layerWithState(std::string_view state) const;

  // True the first time a given problem key is reported for this controller; animators log
  // a missing state once per (controller, name) however many characters share it.
  bool firstReport(std::string_view key) const;

 private:
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace gw::anim
