/*
 * Reacts to the first hit on a target: it raises the shared extra-task count, reports it to the
 * mission manager object, then starts a one-second tween that drives the screen flicker.
 */
#include "game/mission/ComputerDestroy.h"

#include <string>

#include "engine/core/world.h"
#include "engine/render/scene_components.h"
#include "engine/tween/tween_service.h"
#include "game/mission/GP_animation.h"
#include "game/mission/GP_manager.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

void ComputerDestroy::bind(gw::Binder<ComputerDestroy>& b) {
  b.field("Firecomplete", &ComputerDestroy::Firecomplete);
  b.field("lcd", &ComputerDestroy::lcd);
  b.field("MiniMap", &ComputerDestroy::MiniMap);
  b.field("MMIcon", &ComputerDestroy::MMIcon);
  b.op("FireAtComputer", &ComputerDestroy::FireAtComputer);
}

void ComputerDestroy::FireAtComputer() {
  if (Firecomplete) return;
  // Raised before the banner and the completion check, so both see the new count.
  ++PlayerPref::ExtraTask_achivement;
  if (gw::Object* m = world().find(scene::kMissionManager)) {
    if (auto* banners = m->getComponent<GP_animation>())
      banners->ExtraTaskCompleteShow("Target Destroy  " + std::to_string(PlayerPref::ExtraTask_achivement) +
                                     "/" + std::to_string(PlayerPref::TotalExtraTask));
    if (auto* manager = m->getComponent<GP_manager>()) manager->CheckMissionCompleteCondition();
  }
  gw::tween::ValueOptions o;
  // The tween callbacks hold a reference, not this, and do nothing once the component is gone.
  gw::Ref<ComputerDestroy> self(this);
  o.onUpdate = [self](float v) {
    if (auto* c = self.get()) c->flickerStep(v);
  };
  o.onComplete = [self] {
    if (auto* c = self.get()) c->flickerEnd();
  };
  // The tweened value is ignored by flickerStep(); only the duration and the stream of updates
  // matter.
  gw::tween::valueTo(*this, 2.0f, 1.0f, 1.0f, o);
  if (PlayerPref::is_apply_chang)
    if (auto* marker = MMIcon.get()) {
      gw::Object& icon = marker->object();
      marker->hide();
      marker->destroyMarker();
      world().destroy(icon, 1.0f);
    }
  Firecomplete = true;
}

void ComputerDestroy::flickerStep(float) {
  if (gw::Object* o = lcd.get())
    if (auto* r = o->getComponent<gw::render::MeshRenderer>()) r->enabled = !r->enabled;
}

void ComputerDestroy::flickerEnd() {
  // The number of toggles depends on how many updates ran, so the renderer is switched off
  // explicitly instead of trusting the last toggle.
  if (gw::Object* o = lcd.get())
    if (auto* r = o->getComponent<gw::render::MeshRenderer>()) r->enabled = false;
}
