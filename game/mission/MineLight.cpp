/*
 * Makes a mine's light pulse and raises the alert for mines nearby. The pulse keeps itself going:
 * each finished tween starts the next with its ends swapped. update only measures the distance to
 * the player, and the mines share PlayerPref::isMinesTextShow, so the first one in range uses up
 * the alert for the others.
 */
#include "game/mission/MineLight.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/system.h"
#include "engine/render/scene_components.h"
#include "engine/tween/tween_service.h"
#include "game/mission/ExtraItemADs.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

void MineLight::bind(gw::Binder<MineLight>& b) {
  b.field("rend", &MineLight::rend);
  b.field("Target", &MineLight::Target);
  b.field("Ob_GPmanaer", &MineLight::Ob_GPmanaer);
  b.field("playerDistance", &MineLight::playerDistance);
}

void MineLight::start() {
  rend = object().getComponentInChildren<gw::render::MeshRenderer>();
  // Keeps the starting glow, since setPower overwrites the material's; scaling the kept value
  // stops the factors from piling up over the pulses.
  if (auto* r = rend.get()) glow_ = r->material.emissive;
  gw::logLine("pack id   =   " + std::string(gw::platform::System::applicationIdentifier()));
  pulse(0.25f, 1.0f);
  if (gw::Object* p = world().find(scene::kPlayer)) Target = p->ref();
  if (PlayerPref::is_apply_chang)
    if (gw::Object* m = world().find(scene::kMissionManager)) Ob_GPmanaer = m->getComponent<ExtraItemADs>();
}

void MineLight::setPower(float v) {
  if (auto* r = rend.get()) {
    r->material.setFloat("_InnerColorPower", v);
    r->material.emissive = glow_ * v;
  }
}

void MineLight::pulse(float from, float to) {
  // The callbacks hold a reference and test it at each call, so one that comes after the mine is
  // gone does nothing.
  gw::Ref<MineLight> self(this);
  gw::tween::ValueOptions o;
  o.onUpdate = [self](float v) {
    if (auto* m = self.get()) m->setPower(v);
  };
  o.onComplete = [self, from, to] {
    if (auto* m = self.get()) m->pulse(to, from);
  };
  gw::tween::valueTo(*this, from, to, 0.35f, o);
}

void MineLight::update() {
  gw::Object* player = Target.get();
  if (!player) return;
  playerDistance = glm::distance(player->transform().position(), object().transform().position());
  if (!PlayerPref::isMinesTextShow && playerDistance <= 9.0f) {
    if (auto* panel = Ob_GPmanaer.get()) panel->MinesNearby_in();
    // Set even when there is no panel to show the alert.
    PlayerPref::isMinesTextShow = true;
  }
}
