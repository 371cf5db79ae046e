/*
 * Puts text into two banners and runs their timed entrances and exits. The task text is copied
 * once on waking, so PlayerPref::MissionTask has to be set before then. Each Show slides its
 * banner in and schedules the matching Hide by name.
 */
#include "game/mission/GP_animation.h"

#include "engine/core/world.h"
#include "engine/ui/ui_service.h"
#include "game/mission/ExtraItemADs_banner.h"
#include "state/PlayerPref.h"

namespace {
constexpr float kTaskBannerSeconds = 10.0f;
}

void GP_animation::bind(gw::Binder<GP_animation>& b) {
  b.field("m_Canvas", &GP_animation::m_Canvas);
  b.field("TargetTask", &GP_animation::TargetTask);
  b.field("ExtraTaskComplete", &GP_animation::ExtraTaskComplete);
  b.field("TxtTargetTask", &GP_animation::TxtTargetTask);
  b.field("TxtExtraTaskComple", &GP_animation::TxtExtraTaskComple);
  b.op("TargetTaskTextShow", &GP_animation::TargetTaskTextShow);
  b.op("TargetTaskTextHide", &GP_animation::TargetTaskTextHide);
  b.op("ExtraTaskCompleteShow", &GP_animation::ExtraTaskCompleteShow);
  b.op("ExtraTaskCompleteHide", &GP_animation::ExtraTaskCompleteHide);
}

void GP_animation::awake() {
  if (auto* t = TxtTargetTask.get()) t->text = PlayerPref::MissionTask;
  // The banners are played from code only; an automatic entrance on enable would play them twice.
  if (enabled()) gw::ui::installUi(world()).autoAnimation = false;
}

void GP_animation::TargetTaskTextShow() {
  banner::slideIn(TargetTask);
  // The string has to match the name bind() registers, or the banner has nothing to slide it out
  // again.
  invoke("TargetTaskTextHide", kTaskBannerSeconds);
}

void GP_animation::TargetTaskTextHide() { banner::slideOut(TargetTask); }

void GP_animation::ExtraTaskCompleteShow(const std::string& Task) {
  // The text goes in before the slide, so the banner does not enter with the previous task's
  // progress.
  if (auto* t = TxtExtraTaskComple.get()) t->text = Task;
  banner::slideIn(ExtraTaskComplete);
  invoke("ExtraTaskCompleteHide", kTaskBannerSeconds);
}

void GP_animation::ExtraTaskCompleteHide() { banner::slideOut(ExtraTaskComplete); }
