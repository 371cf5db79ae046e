// Panel entrance and exit animations (fade, scale pop, slide from an edge). They run on real
// time, because screens open while the game's time scale is 0. Playing "with children" moves and
// fades the whole subtree; "without children" animates only the panel's own graphic. The
// UiService advances them in its Gui system; drawing and hit-testing read their current look.
#pragma once
#include <functional>

#include "engine/core/behaviour.h"

namespace gw::ui {

enum class PanelEffect { None, Fade, Pop, SlideFromLeft, SlideFromRight, SlideFromTop, SlideFromBottom };

struct PanelMotion {
  PanelEffect effect = PanelEffect::Pop;
  float duration = 0.25f;  // real seconds; <= 0 finishes at once
};

class UiPanelAnim : public Behaviour {
  GW_COMPONENT(UiPanelAnim, Behaviour)

 public:
  enum class State { Shown, Entering, Exiting, Hidden };

  PanelMotion entrance{PanelEffect::Pop, 0.25f};
  PanelMotion exit{PanelEffect::Fade, 0.2f};
  // Plays the entrance whenever the object is enabled, unless this or the UiService's global
  // switch (autoAnimation) is off.
  bool autoEntrance = true;
  // The exit's end switches the object off (and leaves the panel ready to show in full again).
  bool deactivateOnExit = true;

  // `done` runs once at the end (not when the play is cut short by another play or by disabling).
  void playIn(bool withChildren = true, std::function<void()> done = {});
  void playOut(bool withChildren = true, std::function<void()> done = {});
  // Jumps to the end state of what is playing, running its end (and `done`) now.
  void finish();

  State state() const { return state_; }
  bool playing() const { return state_ == State::Entering || state_ == State::Exiting; }

  // What drawing and hit-testing apply. `slide` is 1 fully off-screen towards `effect`'s edge.
  struct Look {
    float alpha = 1.0f;
    float scale = 1.0f;
    float slide = 0.0f;
    PanelEffect effect = PanelEffect::None;
    bool withChildren = true;
    bool hidden = false;  // exited but still active: neither drawn nor pressable
  };
  Look look() const;

  // Called by the UiService with the real frame delta.
  void advance(float realDelta);

  static void bind(Binder<UiPanelAnim>& b);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void begin(State s, bool withChildren, std::function<void()> done);
  void end();
  bool autoAllowed() const;
  void PlayIn() { playIn(); }
  void PlayOut() { playOut(); }

  State state_ = State::Shown;
  float elapsed_ = 0.0f;
  bool withChildren_ = true;
  std::function<void()> done_;
};

}  // namespace gw::ui
