// The player's arrangement of the on-screen controls. TouchLayout moves each control (a named
// descendant of `root`) from where the scene puts it, scales it, gives them all one opacity and
// mirrors the whole set for the left hand; the mission's controls and the layout editor's copy of
// them wear the same arrangement. TouchLayoutEditor lets the player drag the copy about.
//
// Rules:
// - Saved under ControlSettings::touchKey(name, "x" / "y" / "scale"): the offset in reference
//   units from the scene's place in the right-handed layout, and the size factor (0.6 to 1.6);
//   opacity and the mirror are "ctl.touchOpacity" and "ctl.touchMirror". Every change is saved at
//   once; the layout is applied on the first frame and whenever it changes.
// - Mirrored, a control's anchors, pivot and horizontal offset are flipped about the middle of
//   the screen, and a drag to the right moves it right on screen.
// - A control never leaves its canvas, which keeps to the display's safe area: one pushed past an
//   edge is pulled back in, and only what stays on screen is saved.
// - With `hideWithoutTouch`, the controls hide while the player plays with a mouse or a game
//   controller, keys included (PlatformService::lastDevice), and show again with the next touch.
#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/behaviour.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace content {

class TouchLayout : public gw::Behaviour {
  GW_COMPONENT(TouchLayout, gw::Behaviour)

 public:
  TouchLayout() = default;
  TouchLayout(const TouchLayout& o)
      : Behaviour(o), root(o.root), controls(o.controls), hideWithoutTouch(o.hideWithoutTouch) {}
  static void bind(gw::Binder<TouchLayout>& b);

  // The on-screen controls the player may arrange, by object name.
  static const std::vector<std::string>& controlNames();
  static constexpr float kMinScale = 0.6f, kMaxScale = 1.6f;

  gw::ObjectRef root;
  std::vector<std::string> controls = controlNames();
  bool hideWithoutTouch = true;

  // The saved offset (right-handed layout) and size factor of a control.
  static glm::vec2 offsetOf(const std::string& control);
  static float scaleOf(const std::string& control);
  // Moves a control by a drag of `screenDelta` reference units, kept on screen; saved.
  void moveBy(const std::string& control, glm::vec2 screenDelta);
  void setScale(const std::string& control, float scale);
  // Every control back where the scene puts it, full size, opaque, right-handed; saved.
  void restoreDefaults();
  // Lays the controls out from the saved arrangement now.
  void apply();
  // The control's rectangle on screen now (reference units); empty for an unknown one.
  gw::ui::Rect rectOf(const std::string& control) const;
  bool shown() const { return shown_; }

 protected:
  void start() override;
  void update() override;

 private:
  struct Piece {
    gw::Ref<gw::ui::UiRect> rect;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
  };
  struct Tint {
    gw::Ref<gw::Component> item;  // an Image or a Text
    float alpha;
  };
  struct Control {
    std::string name;
    gw::ObjectRef object;
    std::vector<Piece> pieces;  // the control's own rect first, then its descendants'
    std::vector<Tint> tints;
    std::vector<std::pair<gw::Ref<gw::ui::Text>, float>> texts;
    float stickRadius = 0.0f;
  };
  void gather();
  Control* find(const std::string& name);
  const Control* find(const std::string& name) const;
  void place(Control& c);
  void showControls(bool on);
  std::vector<Control> found_;
  bool gathered_ = false;
  bool shown_ = true;
  // What the last apply() laid out for, so a change is seen.
  float appliedOpacity_ = -1.0f;
  bool appliedMirror_ = false;
  glm::vec2 appliedScreen_{0.0f};
  gw::ui::SafeArea appliedSafe_;
  std::uint64_t appliedRevision_ = 0;
};

// The editor on the copy of the controls: a drag on a control moves it (and selects it), the
// size slider scales the selected one, the opacity slider and the left-hand switch act on all,
// RESET restores the scene's arrangement. `selectedLabel` names the selected control.
class TouchLayoutEditor : public gw::Behaviour {
  GW_COMPONENT(TouchLayoutEditor, gw::Behaviour)

 public:
  static void bind(gw::Binder<TouchLayoutEditor>& b);

  gw::Ref<TouchLayout> layout;
  gw::Ref<gw::ui::Text> selectedLabel;
  gw::Ref<gw::ui::Slider> size;
  gw::Ref<gw::ui::Slider> opacity;
  gw::Ref<gw::ui::Toggle> mirror;
  std::string selected = "Fire";

  void Select(const std::string& control);
  void Reset();
  // Shows the saved values on the widgets.
  void Refresh();

 protected:
  void start() override;
};

// Makes each control under `layout.root` draggable in the editor (a clear handle over it that
// takes the press) and wires the handles, sliders and switch to `editor`.
void makeLayoutHandles(TouchLayout& layout, TouchLayoutEditor& editor);

}  // namespace content
