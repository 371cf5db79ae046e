// The task banners on scene::kMissionManager: the mission's task text and the extra-task progress text.
// Each slides in through its UiPanelAnim and slides out 10 seconds of scaled time later.
//
// Scene wiring: the banners are objects with a UiPanelAnim, inactive until shown. The objectives
// call "ExtraTaskCompleteShow(progress text)"; the mission manager and the intro call
// "TargetTaskTextShow" and "ExtraTaskCompleteHide".
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "state/scene_names.h"

class GP_animation : public gw::Behaviour {
  GW_COMPONENT(GP_animation, gw::Behaviour)

 public:
  gw::Ref<gw::ui::Canvas> m_Canvas;
  gw::Ref<gw::ui::UiPanelAnim> TargetTask;
  gw::Ref<gw::ui::UiPanelAnim> ExtraTaskComplete;
  gw::Ref<gw::ui::Text> TxtTargetTask;
  gw::Ref<gw::ui::Text> TxtExtraTaskComple;

  void TargetTaskTextShow();
  void TargetTaskTextHide();
  void ExtraTaskCompleteShow(const std::string& Task);
  void ExtraTaskCompleteHide();

  static void bind(gw::Binder<GP_animation>& b);

 protected:
  void awake() override;
};
