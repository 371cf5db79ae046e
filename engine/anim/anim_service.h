// The animation engine service: advances every live animator component once per frame (the
// "animation" Late system); rules in animator_component.h.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace gw::anim {

class AnimatorComponent;

// Advances every live animator once per frame (the "animation" Late system).
class AnimationService : public Service {
 public:
  void step(World& world, float scaledDt);
  std::size_t animatorCount() const;

  // Component bookkeeping.
  void add(AnimatorComponent& a);
  void remove(AnimatorComponent& a);

 private:
  std::vector<Ref<AnimatorComponent>> animators_;
  bool stepping_ = false;
};

// Creates the service and its Late system once; later calls answer the existing one.
AnimationService& installAnimation(World& world);

}  // namespace gw::anim
