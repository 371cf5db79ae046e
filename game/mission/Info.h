// The alternative intro panel (mission 200): title and skip control slide in with music;
// `Missioninfosimple` shows after `skiptime` seconds unless skipinfo cancels it; the panel goes a
// second after that.
#pragma once
#include "engine/core/behaviour.h"

namespace gw::ui {
class Canvas;
class UiPanelAnim;
}  // namespace gw::ui
namespace gw::audio {
class AudioSource;
}

class Info : public gw::Behaviour {
  GW_COMPONENT(Info, gw::Behaviour)

 public:
  gw::Ref<gw::ui::Canvas> m_Canvas;
  gw::Ref<gw::ui::UiPanelAnim> title;
  gw::Ref<gw::ui::UiPanelAnim> skip;
  gw::Ref<gw::audio::AudioSource> music;
  gw::ObjectRef Missioninfosimple;
  int skiptime = 20;

  void newsd();
  void startotherinfo();
  void skipinfo();

  static void bind(gw::Binder<Info>& b);

 protected:
  void awake() override;
  void start() override;
};
