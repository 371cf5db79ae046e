/*
 * Flies a camera along a path before play starts, then hands over to the player. start() hides the
 * menu and touch objects and schedules slide(), which tweens percentage up to 1 over ten seconds.
 * Meanwhile onGUI() turns percentage into a position and a heading, and 1.5 seconds after the
 * tween completes delay() restores the view and activates the waves.
 */
#include "game/mission/FlythroughCameraController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/scene_components.h"
#include "engine/tween/path.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/ui_service.h"
#include "game/mission/LevelZombieInfo.h"
#include "state/scene_names.h"

void FlythroughCameraController::bind(gw::Binder<FlythroughCameraController>& b) {
  b.field("movePath", &FlythroughCameraController::movePath);
  b.field("lookPath", &FlythroughCameraController::lookPath);
  b.field("lookTarget", &FlythroughCameraController::lookTarget);
  b.field("percentage", &FlythroughCameraController::percentage);
  b.field("staytimeflycamera", &FlythroughCameraController::staytimeflycamera);
  b.field("cameraFarplan", &FlythroughCameraController::cameraFarplan);
  b.field("WaveManger", &FlythroughCameraController::WaveManger);
  b.field("FlayingCamera", &FlythroughCameraController::FlayingCamera);
  b.field("playerCamera", &FlythroughCameraController::playerCamera);
  b.op("slide", &FlythroughCameraController::slide);
  b.op("delay", &FlythroughCameraController::delay);
  b.op("setPercentage", &FlythroughCameraController::setPercentage);
}

namespace {
// Empty references are skipped, so a missing point shortens the path and does not pull it to the
// origin.
std::vector<glm::vec3> points(const std::vector<gw::ObjectRef>& path) {
  std::vector<glm::vec3> out;
  for (const gw::ObjectRef& r : path)
    if (gw::Object* o = r.get()) out.push_back(o->transform().position());
  return out;
}
}  // namespace

void FlythroughCameraController::awake() {
  if (auto* ui = world().service<gw::ui::UiService>()) ui->autoAnimation = false;
}

void FlythroughCameraController::start() {
  if (gw::Object* hud = world().find(scene::kMenuMain)) hud->setActive(false);
  if (gw::Object* touch = world().find(scene::kTouchCanvas)) touch->setActive(false);
  if (gw::Object* cam = world().find(scene::kMainCamera))
    playerCamera = cam->getComponent<gw::render::CameraComponent>();
  // Keeps the player's camera from drawing anything beyond 5 units during the flight; delay() sets
  // the real distance.
  if (auto* c = playerCamera.get()) c->farPlane = 5.0f;
  invoke("slide", staytimeflycamera);
}

void FlythroughCameraController::slide() {
  gw::Object* rig = FlayingCamera.get() ? FlayingCamera.get() : &object();
  // Stops earlier tweens on both objects, so a repeated slide() does not leave two tweens driving
  // percentage.
  gw::tween::stopTweens(*rig);
  gw::tween::stopTweens(object());
  gw::tween::ValueOptions o;
  o.onUpdate = "setPercentage";
  gw::Ref<FlythroughCameraController> self(this);
  o.onComplete = [self] {
    if (auto* f = self.get()) f->invoke("delay", 1.5f);
  };
  // Starts from the current value: from 0.4 the remaining 0.6 still takes the full ten seconds.
  gw::tween::valueTo(*this, percentage, 1.0f, 10.0f, o);
}

void FlythroughCameraController::onGUI() {
  const std::vector<glm::vec3> move = points(movePath), look = points(lookPath);
  if (move.empty()) return;
  gw::Transform& t = object().transform();
  t.setPosition(gw::tween::pathPoint(move, percentage));
  // Uses the position set just above. Without look points the target lies straight ahead, which
  // keeps the present heading.
  glm::vec3 at = look.empty() ? t.position() + t.forward() : gw::tween::pathPoint(look, percentage);
  if (gw::Object* lt = lookTarget.get()) lt->transform().setPosition(at);
  const glm::vec3 d = at - t.position();
  // The limit is on the squared length, so a target closer than 0.001 units leaves the rotation
  // alone; normalizing a zero vector would give no valid direction.
  if (glm::dot(d, d) > 1e-6f) t.setRotation(glm::quatLookAt(glm::normalize(d), glm::vec3(0, 1, 0)));
}

void FlythroughCameraController::delay() {
  // The handover runs once, even if the operation is called again by name.
  if (ended_) return;
  ended_ = true;
  if (gw::Object* bg = world().findPath(scene::kFlyingCameraBackground)) bg->setActive(true);
  if (auto* c = playerCamera.get()) c->farPlane = static_cast<float>(cameraFarplan);
  if (gw::Object* waves = WaveManger.get()) waves->setActive(true);
  if (gw::Object* rig = FlayingCamera.get()) world().destroy(*rig);
  if (gw::Object* m = world().find(scene::kMissionManager)) {
    if (auto* info = m->getComponent<LevelZombieInfo>()) info->SetEnvironment();
    gw::logLine("show canva");
  }
  if (gw::Object* touch = world().findPath(scene::kTouchCanvas)) touch->setActive(true);
}
