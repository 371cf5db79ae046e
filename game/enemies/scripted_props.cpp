/*
 * Drives small scene figures that mostly act once in start: play a clip, pick a material or
 * schedule a removal. EnemyVisible and snowman also work every frame, and both depend on cameras:
 * one compares a distance, the other asks whether any enabled camera sees it. The snowman keeps
 * its state in the string behaviour and mirrors it in the animator's "hidden" flag, so the two
 * must change together.
 */
#include "game/enemies/scripted_props.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator_component.h"
#include "engine/core/time.h"
#include "engine/render/scene_renderer.h"
#include "state/scene_names.h"

namespace {
float aspectOf(gw::World& w) {
  auto* r = w.service<gw::render::SceneRenderer>();
  // Without a renderer, or with a drawable of no height, 16:9 stands in, so the visibility tests
  // still get a usable ratio.
  return r && r->drawableSize().y > 0 ? r->aspect() : 16.0f / 9.0f;
}
}  // namespace

// EnemyDeath ------------------------------------------------------------------------------------

void EnemyDeath::bind(gw::Binder<EnemyDeath>& b) {
  b.field("anim", &EnemyDeath::anim);
  b.op("stopanimation", &EnemyDeath::stopanimation);
}

void EnemyDeath::start() {
  anim = object().getComponent<gw::anim::AnimatorComponent>();
  if (auto* a = anim.get())
    a->Play(world().random().range(0, 1000) % 2 == 1 ? "Die forward" : "Die backwards");
}

void EnemyDeath::stopanimation() {
  if (auto* a = anim.get()) a->setEnabled(false);
}

// EnemyVisible ----------------------------------------------------------------------------------

void EnemyVisible::bind(gw::Binder<EnemyVisible>& b) {
  b.field("Target", &EnemyVisible::Target);
  b.field("HealthBar", &EnemyVisible::HealthBar);
  b.field("mainCamera", &EnemyVisible::mainCamera);
  b.field("playerDistance", &EnemyVisible::playerDistance);
}

void EnemyVisible::start() {
  if (gw::Object* cam = world().find(scene::kMainCamera))
    mainCamera = cam->getComponent<gw::render::CameraComponent>();
  Target = object().ref();
}

void EnemyVisible::update() {
  const gw::render::CameraComponent* cam = mainCamera.get();
  if (!cam) return;
  playerDistance = glm::distance(cam->object().transform().position(), object().transform().position());
  if (gw::Object* bar = HealthBar.get()) {
    const bool show = playerDistance < 15.0f;
    // Switches only on a change, so the bar is not activated anew each frame. At exactly 15 m it
    // is hidden.
    if (bar->activeSelf() != show) bar->setActive(show);
  }
}

// In viewport coordinates the picture runs from 0 to 1 both ways, and its very edge counts as
// outside. The z test is needed because a point behind the camera can still land inside that
// square: (0.5, 0.5, -2) is refused. Walls are not considered.
bool EnemyVisible::I_Can_See(glm::vec3 point) const {
  const gw::render::CameraComponent* cam = mainCamera.get();
  if (!cam) return false;
  const glm::vec3 v = cam->worldToViewport(point, aspectOf(world()));
  return v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f && v.z > 0.0f;
}

// ZombieController, RandomTextureChange, DestroyObject ------------------------------------------

void ZombieController::bind(gw::Binder<ZombieController>& b) {
  b.field("animationName", &ZombieController::animationName);
  b.field("anim", &ZombieController::anim);
}

void ZombieController::start() {
  // An animator assigned beforehand is kept.
  if (!anim) anim = object().getComponent<gw::anim::AnimatorComponent>();
  if (auto* a = anim.get()) a->Play(animationName);
}

void RandomTextureChange::bind(gw::Binder<RandomTextureChange>&) {}

void RandomTextureChange::start() {
  // With no materials there is no valid index to draw. Otherwise the draw relies on range leaving
  // out its upper bound: three materials give 0, 1 or 2.
  if (Matr.empty()) return;
  if (auto* r = object().getComponent<gw::render::MeshRenderer>())
    r->material = Matr[static_cast<std::size_t>(world().random().range(0, static_cast<int>(Matr.size())))];
}

void DestroyObject::bind(gw::Binder<DestroyObject>& b) {
  b.field("time", &DestroyObject::time);
  b.field("cityizon", &DestroyObject::cityizon);
}

void DestroyObject::start() {
  world().destroy(object(), time);
  // Wakes now, on the first frame, and not when the delayed removal happens.
  if (gw::Object* c = cityizon.get()) c->setActive(true);
}

// snowman ---------------------------------------------------------------------------------------

void snowman::bind(gw::Binder<snowman>& b) {
  b.field("targetObj", &snowman::targetObj);
  b.field("seeDistance", &snowman::seeDistance);
  b.field("anim", &snowman::anim);
  b.field("behaviour", &snowman::behaviour);
  b.field("n", &snowman::n);
  b.field("isVisible", &snowman::isVisible);
  b.op("reset", &snowman::reset);
}

void snowman::start() {
  anim = object().getComponentInChildren<gw::anim::AnimatorComponent>();
  // Left empty by a mission's content: the player, found by name.
  if (!targetObj)
    if (gw::Object* p = world().find(scene::kPlayer)) targetObj = p->ref();
}

// Visibility is worked out first and is kept up to date even without a target; turning and the
// change of state need one.
void snowman::update() {
  isVisible = false;
  // Only the first mesh renderer found in the hierarchy is tested, and one enabled camera that
  // sees it is enough.
  if (auto* r = object().getComponentInChildren<gw::render::MeshRenderer>()) {
    const float aspect = aspectOf(world());
    for (gw::render::CameraComponent* cam : world().findObjectsOfType<gw::render::CameraComponent>())
      if (cam->enabled && cam->sees(*r, aspect)) {
        isVisible = true;
        break;
      }
  }
  gw::Object* target = targetObj.get();
  if (!target) return;
  gw::Transform& t = object().transform();
  n = glm::distance(target->transform().position(), t.position());
  glm::vec3 d = target->transform().position() - t.position();
  d.y = 0.0f;
  // Guards normalize against a zero vector when the target is straight above or below; the limit
  // is a squared length, so it means 1 mm.
  if (glm::dot(d, d) > 1e-6f) {
    const glm::quat look = glm::quatLookAt(glm::normalize(d), glm::vec3(0, 1, 0));
    // Turns by a share of the remaining angle: about 0.083 at 60 frames per second. The cap at 1
    // keeps frames longer than 0.2 s from overshooting.
    const glm::quat q = glm::slerp(t.rotation(), look, std::min(1.0f, 5.0f * time().deltaTime));
    // Only the heading of the blend is kept: the snowman never tips over.
    const glm::vec3 f = q * glm::vec3(0, 0, -1);
    // Forward is -Z, hence the minus signs: facing +X, f is (1, 0, 0) and the heading comes out as
    // -90 degrees.
    t.setEulerAngles({0.0f, glm::degrees(std::atan2(-f.x, -f.z)), 0.0f});
  }
  // Standing up needs both seen and near, hiding needs both unseen and far; a mixed case keeps the
  // present state. With 60 m, a snowman standing at 40 m stays up when the camera looks away.
  if (behaviour == "hidden" && isVisible && n <= seeDistance) {
    behaviour = "idle";
    if (auto* a = anim.get()) a->SetBool("hidden", false);
  } else if (behaviour == "idle" && !isVisible && n > seeDistance) {
    behaviour = "hidden";
    if (auto* a = anim.get()) a->SetBool("hidden", true);
  }
}

void snowman::onTriggerEnter(gw::Component& other) {
  if (behaviour == "hidden" || other.object().name() != "colSuspension") return;
  // The pose is read before the object is switched off and destroyed, so the exploder appears
  // exactly where the snowman stood.
  const glm::vec3 at = object().transform().position();
  const glm::quat rot = object().transform().rotation();
  object().setActive(false);
  if (exploderObj) world().instantiate(exploderObj, at, rot);
  world().destroy(object());
}

// Activates the object before touching the animator. Play jumps straight to the hiding clip, while
// the flag keeps the controller in step with behaviour. A snowman that has exploded is destroyed
// and cannot be brought back this way.
void snowman::reset() {
  object().setActive(true);
  behaviour = "hidden";
  if (auto* a = anim.get()) {
    a->SetBool("hidden", true);
    a->Play("snowman_hide");
  }
}
