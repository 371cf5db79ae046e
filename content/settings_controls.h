// The settings panels' "Controls" page (registered in settings_pages.cpp) and the touch layout
// editor it opens. The page scrolls through three parts: LOOK (the axis multipliers, the field of
// view, vertical inversion for touch, mouse and pad, aim assist for touch and pad), PLAY (the
// frame-rate cap, hold or toggle for crouch and the scope, pause on focus loss) and CONTROLS (the
// touch layout editor, every control's key or mouse button and pad button, restore defaults).
//
// Rules:
// - Every change is saved at once and applies at once (ControlSettings, kit::bindings()).
// - A key or pad button is changed by touching its button and then pressing the new input; Escape
//   (or the pad's Start) gives up. An input another control uses is refused and the message line
//   says which control has it; so is a reserved one. Fixed controls (Back) do not take a press.
#pragma once
#include <string>
#include <vector>

#include "content/settings_pages.h"
#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"

namespace content {

void buildControlsPage(SettingsPageContext& ctx);

class ControlsPage : public gw::Behaviour {
  GW_COMPONENT(ControlsPage, gw::Behaviour)

 public:
  static void bind(gw::Binder<ControlsPage>& b);

  // The control waiting for an input ("" when none) and whether a pad button is wanted.
  std::string waiting;
  bool waitingPad = false;
  gw::Ref<gw::ui::Text> message;
  gw::ObjectRef editor;  // the touch layout editor's canvas

  // Waits for the next key or mouse button (Rebind) or pad button (RebindPad) for that control.
  void Rebind(const std::string& control);
  void RebindPad(const std::string& control);
  void RestoreKeys();
  void CycleFrameCap();
  void ToggleCrouchMode();
  void ToggleScopeMode();
  void OpenLayoutEditor();
  void CloseLayoutEditor();
  // Shows the settings in force on every widget.
  void Refresh();

  // Widgets the page keeps in step (built by buildControlsPage).
  struct Row {
    std::string control;
    gw::Ref<gw::ui::Text> desk, pad;
  };
  std::vector<Row> rows;
  struct SliderRow {
    std::string key;
    gw::Ref<gw::ui::Slider> slider;
    gw::Ref<gw::ui::Text> value;
  };
  std::vector<SliderRow> sliders;
  std::vector<std::pair<std::string, gw::Ref<gw::ui::Toggle>>> toggles;
  gw::Ref<gw::ui::Text> frameCapText, crouchText, scopeText;

 protected:
  void start() override;
  void update() override;
  void onDisable() override;

 private:
  void waitFor(const std::string& control, bool pad);
  void keepBackKey();
  void say(const std::string& text);
  std::uint64_t waitFrame_ = 0;
  std::uint64_t backFreeAt_ = 0;  // the frame from which the back key is the menu's again
};

}  // namespace content
