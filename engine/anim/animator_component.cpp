/*
 * Puts an Animator on a scene object and drives it once per frame. Enabled components register
 * with the AnimationService, whose Late system calls advance() on the live ones. advance() updates
 * playback, copies the state names into the mirror fields and then hands the passed events to the
 * object's other behaviours. The pose methods work out their answer from the animator's present
 * state on each call.
 */
#include "engine/anim/animator_component.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/procedural.h"
#include "engine/core/log.h"

namespace gw::anim {

namespace {
const std::string kNoState;
}

AnimatorComponent::AnimatorComponent(std::shared_ptr<const AnimController> controller, SkeletonKind kind)
    : skeleton(kind) {
  setController(std::move(controller));
}

// A new controller means a new Animator, so flags, float params and layer weights set earlier are
// lost along with the playback position. Null leaves the component without one.
void AnimatorComponent::setController(std::shared_ptr<const AnimController> controller) {
  if (controller)
    animator_.emplace(std::move(controller));
  else
    animator_.reset();
  refreshMirror();
}

bool AnimatorComponent::Play(std::string_view state, int layer, float normalizedTime) {
  if (!animator_) return false;
  bool ok = animator_->play(state, layer, normalizedTime);
  refreshMirror();
  return ok;
}

bool AnimatorComponent::CrossFade(std::string_view state, float fadeSeconds, int layer) {
  if (!animator_) return false;
  bool ok = animator_->crossFade(state, fadeSeconds, layer);
  refreshMirror();
  return ok;
}

bool AnimatorComponent::isName(int layer, std::string_view name) const {
  return animator_ && animator_->isName(layer, name);
}

const std::string& AnimatorComponent::currentState(int layer) const {
  return animator_ ? animator_->currentState(layer) : kNoState;
}

float AnimatorComponent::normalizedTime(int layer) const {
  return animator_ ? animator_->normalizedTime(layer) : 0.0f;
}

bool AnimatorComponent::inTransition(int layer) const { return animator_ && animator_->inTransition(layer); }

void AnimatorComponent::SetBool(std::string_view name, bool value) {
  if (animator_) animator_->setBool(name, value);
}

bool AnimatorComponent::GetBool(std::string_view name) const { return animator_ && animator_->getBool(name); }

void AnimatorComponent::SetFloat(std::string_view name, float value) {
  if (animator_) animator_->setFloat(name, value);
}

float AnimatorComponent::GetFloat(std::string_view name) const {
  return animator_ ? animator_->getFloat(name) : 0.0f;
}

void AnimatorComponent::SetLayerWeight(int layer, float weight) {
  if (animator_) animator_->setLayerWeight(layer, weight);
}

float AnimatorComponent::GetLayerWeight(int layer) const {
  return animator_ ? animator_->layerWeight(layer) : 0.0f;
}

void AnimatorComponent::advance(float dt) {
  if (!animator_) return;
  animator_->setSpeed(speed);
  auto events = animator_->update(dt);
  // All layers have moved and the mirror is refreshed before the first event goes out, so an
  // operation that reads the state sees the result of the whole update.
  refreshMirror();
  for (const auto& e : events) {
    // An event may destroy the character; the rest of its events then go nowhere.
    if (object().destroying()) break;
    deliver(e);
  }
}

void AnimatorComponent::deliver(const FiredEvent& event) {
  const ParsedCall call = parseCall(event.event);
  bool found = false;
  // Copy the list: an operation may add components to the object.
  std::vector<Ref<Behaviour>> targets;
  // Targets are held by Ref because one operation may destroy a later target, which then reads as
  // null and is skipped. This component leaves itself out, so an event named Play does not reach
  // its own operation.
  for (auto* b : object().getComponents<Behaviour>())
    if (b != this) targets.emplace_back(b);
  for (auto& ref : targets) {
    Behaviour* b = ref.get();
    if (!b) continue;
    const OpInfo* op = b->type().findOp(call.op);
    if (!op) continue;
    // Set before the argument check, so a behaviour that has the operation but refuses the
    // argument is not also reported as missing.
    found = true;
    Arg arg;
    if (call.hasArg && !convertArg(op->arg, call, arg)) {
      logLine("Animator: event '" + event.event + "' has an argument " + b->type().name + "." + call.op +
              " does not take");
      continue;
    }
    op->call(b, arg);
  }
  // The key holds the operation name without its argument, so Step(1) and Step(2) share one line.
  if (!found && animator_->controller().firstReport("event:" + call.op))
    logLine("Animator: no behaviour on '" + object().name() + "' has the event operation '" + call.op +
            "' (state '" + event.state + "')");
}

// Must run after each change of state or controller. The flag setters skip it, since a flag acts
// only at the next update.
void AnimatorComponent::refreshMirror() {
  const int n = animator_ ? animator_->layerCount() : 0;
  states_.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) states_[std::size_t(i)] = animator_->currentState(i);
  state_ = n > 0 ? states_[0] : std::string();
}

Pose AnimatorComponent::currentPose() const {
  return animator_ ? animatorPose(*animator_, skeleton) : restPose(skeleton);
}

glm::mat4 AnimatorComponent::figureToWorld() const {
  // The turn stands on the right of the product, so it applies first, in figure space: a point at
  // (0, 0, 1) goes to (0, 0, -1), the object's forward, before the object's transform places it.
  static const glm::mat4 kTurn = glm::rotate(glm::mat4(1.0f), glm::pi<float>(), {0, 1, 0});
  return object().transform().localToWorld() * kTurn;
}

std::vector<glm::mat4> AnimatorComponent::jointTransforms() const {
  // The anim:: prefix is needed because the member of the same name hides the free function.
  return anim::jointTransforms(currentPose(), figureToWorld());
}

std::vector<BoneSegment> AnimatorComponent::boneSegments() const {
  return anim::boneSegments(currentPose(), figureToWorld());
}

void AnimatorComponent::onEnable() { installAnimation(world()).add(*this); }

void AnimatorComponent::onDisable() {
  if (auto* s = world().service<AnimationService>()) s->remove(*this);
}

void AnimatorComponent::bind(Binder<AnimatorComponent>& b) {
  b.op("Play", &AnimatorComponent::PlayOp);
  b.field("state", &AnimatorComponent::state_);
  b.field("states", &AnimatorComponent::states_);
  b.field("speed", &AnimatorComponent::speed);
  b.field("unscaledTime", &AnimatorComponent::unscaledTime);
}

// Service ----------------------------------------------------------------------------------------

void AnimationService::add(AnimatorComponent& a) {
  Ref<AnimatorComponent> ref(&a);
  // A second entry would advance the same animator twice per frame.
  if (std::find(animators_.begin(), animators_.end(), ref) == animators_.end()) animators_.push_back(ref);
}

void AnimationService::remove(AnimatorComponent& a) {
  Ref<AnimatorComponent> ref(&a);
  auto it = std::find(animators_.begin(), animators_.end(), ref);
  if (it == animators_.end()) return;
  // During a step the slot is only emptied, so the loop's indices stay valid.
  if (stepping_)
    it->reset();
  else
    animators_.erase(it);
}

std::size_t AnimationService::animatorCount() const {
  return std::size_t(std::count_if(animators_.begin(), animators_.end(),
                                   [](const Ref<AnimatorComponent>& r) { return r.valid(); }));
}

void AnimationService::step(World& world, float scaledDt) {
  stepping_ = true;
  const float realDt = world.time().unscaledDeltaTime;
  // Goes by index and reads the size anew each time, because an event may enable another animator
  // and grow the list; the newcomer is then reached in the same step.
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    AnimatorComponent* a = animators_[i].get();
    if (!a || !a->live() || a->object().destroying()) continue;
    a->advance(a->unscaledTime ? realDt : scaledDt);
  }
  stepping_ = false;
  // Sweeps out the slots that remove() emptied during the loop and those whose component is gone.
  std::erase_if(animators_, [](const Ref<AnimatorComponent>& r) { return !r.valid(); });
}

AnimationService& installAnimation(World& world) {
  if (auto* s = world.service<AnimationService>()) return *s;
  auto& s = world.setService(std::make_unique<AnimationService>());
  // Added only past the early return above, so repeated installs do not step the animators twice
  // in a frame.
  world.addSystem(Phase::Late, "animation", [](World& w, float dt) {
    if (auto* svc = w.service<AnimationService>()) svc->step(w, dt);
  });
  return s;
}

}  // namespace gw::anim
