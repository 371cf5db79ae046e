#include "game/enemies/FacingtoCanera.h"

#include <charconv>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/world.h"
#include "engine/render/scene_components.h"
#include "kit/cue_palette.h"
#include "state/scene_names.h"

void FacingtoCanera::bind(gw::Binder<FacingtoCanera>& b) {
  b.field("power", &FacingtoCanera::power);
  b.field("TotalPoint", &FacingtoCanera::TotalPoint);
  b.field("hitpoint", &FacingtoCanera::hitpoint);
  b.field("TextPower", &FacingtoCanera::TextPower);
  b.field("mainCamera", &FacingtoCanera::mainCamera);
  b.op("powerbarset", &FacingtoCanera::powerbarset);
}

std::string FacingtoCanera::decimal(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void FacingtoCanera::powerbarset(float f_hitpoint) {
  hitpoint = f_hitpoint;
  if (gw::render::WorldText* t = TextPower.get())
    t->text = hitpoint == 0.0f ? std::string() : decimal(hitpoint) + "/" + decimal(TotalPoint);
  power = TotalPoint != 0.0f ? hitpoint / TotalPoint : 0.0f;
}

void FacingtoCanera::start() {
  power = TotalPoint != 0.0f ? hitpoint / TotalPoint : 0.0f;
  if (!mainCamera)
    if (gw::Object* cam = world().find(scene::kMainCamera)) mainCamera = cam->ref();
}

void FacingtoCanera::update() {
  // The bar's colour follows the cue palette the player chose.
  if (auto* bar = object().getComponent<gw::render::MeshRenderer>()) bar->tint = kit::cues().enemyBar;
  const gw::Object* cam = mainCamera.get();
  gw::Transform& t = object().transform();
  t.localScale = {1.0f, 1.0f, power};
  if (!cam) return;
  const glm::quat cr = cam->transform().rotation();
  const glm::vec3 camRight = cr * glm::vec3(1, 0, 0);
  const glm::vec3 camForward = cr * glm::vec3(0, 0, -1);
  // The bar's length (its Z) runs along the camera's left, its face (Y) toward the camera.
  const glm::vec3 z = -camRight, y = -camForward, x = glm::cross(y, z);
  t.setRotation(glm::quat_cast(glm::mat3(x, y, z)));
  // The text faces the way the camera looks, so it reads the right way round.
  if (gw::render::WorldText* text = TextPower.get()) text->object().transform().setRotation(cr);
}
