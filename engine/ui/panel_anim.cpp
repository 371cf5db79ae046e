/*
 * Runs a panel's entrance and exit as a small state machine and turns its progress into a look for
 * drawing. begin() records the play and hands the panel to the UiService, advance() adds up real
 * time, and end() settles the final state and runs the callback. look() only reads that state, so
 * it can be called any number of times per frame. The motion settings are read afresh at each
 * step, so editing them during a play takes effect at once.
 */
#include "engine/ui/panel_anim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/ui_service.h"

namespace gw::ui {

namespace {
float easeOutCubic(float t) { return 1.0f - std::pow(1.0f - t, 3.0f); }
float easeInCubic(float t) { return t * t * t; }
// A little overshoot makes a popped panel feel springy rather than mechanical.
float easeOutBack(float t) {
  // Starts at 0, peaks near 1.1 at about t = 0.58 and settles at 1.
  const float c1 = 1.70158f, c3 = c1 + 1.0f;
  return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
}
// Dips to about -0.1 near t = 0.42 before rising to 1, so an exit's scale of 1 minus this swells
// to about 1.1 before it shrinks to 0.
float easeInBack(float t) {
  const float c1 = 1.70158f, c3 = c1 + 1.0f;
  return c3 * t * t * t - c1 * t * t;
}
bool isSlide(PanelEffect e) {
  return e == PanelEffect::SlideFromLeft || e == PanelEffect::SlideFromRight ||
         e == PanelEffect::SlideFromTop || e == PanelEffect::SlideFromBottom;
}
}  // namespace

void UiPanelAnim::playIn(bool withChildren, std::function<void()> done) {
  begin(State::Entering, withChildren, std::move(done));
}

void UiPanelAnim::playOut(bool withChildren, std::function<void()> done) {
  begin(State::Exiting, withChildren, std::move(done));
}

// Replaces any play in progress; the earlier callback is dropped without being run.
void UiPanelAnim::begin(State s, bool withChildren, std::function<void()> done) {
  state_ = s;
  elapsed_ = 0.0f;
  withChildren_ = withChildren;
  done_ = std::move(done);
  const PanelMotion& m = s == State::Entering ? entrance : exit;
  // Written as a negated comparison so that a NaN duration also ends at once, instead of never
  // being reached by advance().
  if (m.effect == PanelEffect::None || !(m.duration > 0.0f)) {
    end();
    return;
  }
  if (auto* ui = world().service<UiService>()) ui->notePlaying(*this);
}

void UiPanelAnim::advance(float realDelta) {
  if (!playing()) return;
  // A negative delta counts as zero, so a play never runs backwards.
  elapsed_ += std::max(0.0f, realDelta);
  const PanelMotion& m = state_ == State::Entering ? entrance : exit;
  if (elapsed_ >= m.duration) end();
}

void UiPanelAnim::finish() {
  if (playing()) end();
}

void UiPanelAnim::end() {
  const bool exiting = state_ == State::Exiting;
  // The callback is taken out and the state settled before anything outside runs: onDisable clears
  // done_, and the callback itself may start a new play on this panel, which nothing here
  // overwrites afterwards.
  auto done = std::move(done_);
  done_ = nullptr;
  state_ = exiting && !deactivateOnExit ? State::Hidden : State::Shown;
  elapsed_ = 0.0f;
  if (exiting && deactivateOnExit) object().setActive(false);
  if (done) done();
}

UiPanelAnim::Look UiPanelAnim::look() const {
  Look l;
  l.withChildren = withChildren_;
  if (state_ == State::Hidden) {
    l.hidden = true;
    return l;
  }
  // Switched on this frame after the enable step: its entrance starts next frame, so show the
  // first frame of it now instead of flashing the whole panel once.
  const bool pendingEntrance = state_ == State::Shown && !live() && autoEntrance && autoAllowed();
  // An idle, shown panel gets the default look: full alpha, full scale, no slide.
  if (!playing() && !pendingEntrance) return l;
  const bool in = pendingEntrance || state_ == State::Entering;
  const PanelMotion& m = in ? entrance : exit;
  if (m.effect == PanelEffect::None || !(m.duration > 0.0f)) return l;
  const float t = pendingEntrance ? 0.0f : std::clamp(elapsed_ / m.duration, 0.0f, 1.0f);
  l.effect = m.effect;
  switch (m.effect) {
    case PanelEffect::None:
      break;
    case PanelEffect::Fade:
      l.alpha = in ? t : 1.0f - t;
      break;
    case PanelEffect::Pop:
      l.scale = std::max(0.0f, in ? easeOutBack(t) : 1.0f - easeInBack(t));
      // Opacity changes over a third of the play: an entrance is opaque from t = 1/3, and an exit
      // starts to fade only after t = 2/3.
      l.alpha = in ? std::min(1.0f, t * 3.0f) : std::min(1.0f, (1.0f - t) * 3.0f);
      break;
    default:
      if (isSlide(m.effect)) l.slide = in ? 1.0f - easeOutCubic(t) : easeInCubic(t);
      break;
  }
  return l;
}

bool UiPanelAnim::autoAllowed() const {
  const auto* ui = world().service<UiService>();
  return !ui || ui->autoAnimation;
}

void UiPanelAnim::onEnable() {
  if (autoEntrance && autoAllowed()) playIn();
}

void UiPanelAnim::onDisable() {
  // Switched off from outside mid-play or while hidden: the next enable starts from a shown panel.
  state_ = State::Shown;
  elapsed_ = 0.0f;
  done_ = nullptr;
}

void UiPanelAnim::bind(Binder<UiPanelAnim>& b) {
  b.op("PlayIn", &UiPanelAnim::PlayIn);
  b.op("PlayOut", &UiPanelAnim::PlayOut);
  b.field("autoEntrance", &UiPanelAnim::autoEntrance);
  b.field("deactivateOnExit", &UiPanelAnim::deactivateOnExit);
}

}  // namespace gw::ui
