/*
 * Turns presses on on-screen controls into the platform's actions, and pulses an image's opacity.
 * TouchButton and TouchStick poll their own Selectable in update(): the button acts when the
 * pressed state changes, the stick writes a move vector for as long as it is held. Both remember
 * being pressed, so that onDisable can clear what they left set. UiPulse works on its own, at a
 * rate that can follow the player's health.
 */
#include "content/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "kit/actions.h"
#include "state/ControlSettings.h"
#include "state/PlayerPref.h"

namespace content {

namespace {

bool pressedHere(const gw::Object& o) {
  auto* sel = o.getComponent<gw::ui::Selectable>();
  return sel && sel->pressed();
}

// The pointer that holds a control: the touch nearest `centre` (reference units), else the held
// mouse. Touches and the mouse come in drawable pixels.
std::optional<glm::vec2> pointerNear(const gw::World& w, glm::vec2 centre) {
  auto* platform = gw::platform::platformOf(w);
  auto* ui = w.service<gw::ui::UiService>();
  if (!platform || !ui) return std::nullopt;
  const glm::ivec2 window = ui->windowSize();
  std::optional<glm::vec2> best;
  float bestDist = 1e30f;
  for (const auto& t : platform->input.touches) {
    // A lifted touch can still be in the list and must not steer the stick.
    if (t.phase == gw::platform::TouchPhase::Ended) continue;
    const glm::vec2 p = gw::ui::toReference(t.position, window);
    // Taking the nearest touch keeps a second finger, on a button elsewhere, from pulling the
    // stick.
    if (float d = glm::distance(p, centre); d < bestDist) {
      bestDist = d;
      best = p;
    }
  }
  if (!best && platform->input.held(gw::platform::MouseButton::Left))
    best = gw::ui::toReference(platform->input.mousePosition, window);
  return best;
}

// Worked out from the layout at each call, so the centre follows a control that has been moved.
glm::vec2 centreOf(const gw::Object& o) {
  const auto* ui = o.world().service<gw::ui::UiService>();
  const glm::vec2 screen = ui ? ui->screenSize() : gw::ui::kReference;
  const gw::ui::Rect r = gw::ui::layoutRect(o, screen);
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

}  // namespace

void TouchButton::bind(gw::Binder<TouchButton>& b) {
  b.field("action", &TouchButton::action);
  b.field("hold", &TouchButton::hold);
}

void TouchButton::update() {
  const bool now = pressedHere(object());
  if (now == down_) return;
  // Stored before the checks below, so an unknown action is logged once per press and not every
  // frame.
  down_ = now;
  auto* platform = gw::platform::platformOf(world());
  const auto a = kit::actionFromName(action);
  if (!platform || !a) {
    if (!a && now) gw::logLine("TouchButton on " + object().name() + ": no action \"" + action + "\"");
    return;
  }
  // A holding button sets the action on press and clears it on release; otherwise the press is a
  // single tap and the release does nothing.
  if (holds())
    platform->actions.set(*a, now);
  else if (now)
    platform->actions.tap(*a);
}

bool TouchButton::holds() const {
  // Crouch and the scope follow the player's hold-or-toggle choice.
  if (action == kit::actionName(kit::Action::Crouch) && !ControlSettings::crouchToggle) return true;
  if (action == kit::actionName(kit::Action::Aim) && !ControlSettings::scopeToggle) return true;
  return hold;
}

// A disabled button would not see its release in update(), and a held action would stay on. A tap
// leaves nothing to undo.
void TouchButton::onDisable() {
  if (!down_) return;
  down_ = false;
  if (auto* platform = gw::platform::platformOf(world()); platform && holds())
    if (auto a = kit::actionFromName(action)) platform->actions.set(*a, false);
}

void TouchStick::bind(gw::Binder<TouchStick>& b) { b.field("radius", &TouchStick::radius); }

// `v` has y up while the knob's position has y down, hence the flip: (0, 1) with a radius of 90
// puts the knob at (0, -90).
void TouchStick::place(glm::vec2 v) {
  value_ = v;
  if (gw::Object* knob = object().findChild("Knob"))
    if (auto* r = knob->getComponent<gw::ui::UiRect>())
      r->anchoredPosition = v * radius * glm::vec2(1.0f, -1.0f);
}

void TouchStick::update() {
  auto* platform = gw::platform::platformOf(world());
  if (!pressedHere(object())) {
    // Move is zeroed once, on release, so an idle stick doesn't overwrite movement from another
    // source.
    if (held_) {
      held_ = false;
      place({0.0f, 0.0f});
      if (platform) platform->actions.move = {0.0f, 0.0f};
    }
    return;
  }
  held_ = true;
  const glm::vec2 centre = centreOf(object());
  glm::vec2 v{0.0f};
  if (auto p = pointerNear(world(), centre)) {
    // With a radius of 100, a pointer 150 right of and 200 above the centre gives (1.5, 2.0),
    // length 2.5, shortened to (0.6, 0.8). Shorter pushes keep their strength. The floor of 1
    // avoids dividing by zero.
    v = (*p - centre) / std::max(radius, 1.0f);
    v.y = -v.y;  // screen y runs down, forward is up
    if (float len = glm::length(v); len > 1.0f) v /= len;
  }
  place(v);
  if (platform) platform->actions.move = v;
}

void TouchStick::onDisable() {
  if (!held_) return;
  held_ = false;
  place({0.0f, 0.0f});
  if (auto* platform = gw::platform::platformOf(world())) platform->actions.move = {0.0f, 0.0f};
}

void UiPulse::bind(gw::Binder<UiPulse>& b) {
  b.field("low", &UiPulse::low);
  b.field("high", &UiPulse::high);
  b.field("period", &UiPulse::period);
  b.field("followHealth", &UiPulse::followHealth);
  b.field("fastestPeriod", &UiPulse::fastestPeriod);
  b.field("healthForSlowest", &UiPulse::healthForSlowest);
}

float UiPulse::currentPeriod() const {
  if (!followHealth || healthForSlowest <= 0.0f) return period;
  const float f = std::clamp(float(PlayerPref::Health) / healthForSlowest, 0.0f, 1.0f);
  return fastestPeriod + (period - fastestPeriod) * f;
}

void UiPulse::update() {
  auto* img = object().getComponent<gw::ui::Image>();
  const float beat = currentPeriod();
  if (!img || beat <= 0.0f) return;
  // Adding up the phase, rather than dividing total time by the period, avoids a jump when the
  // period changes. Unscaled time keeps the pulse independent of the game's time scale.
  phase_ = std::fmod(phase_ + double(time().unscaledDeltaTime) / double(beat), 1.0);
  // Maps the sine to 0..1: phase 0.25 gives `high`, 0.75 gives `low`.
  const float s = 0.5f + 0.5f * float(std::sin(phase_ * 6.283185307179586));
  img->color.w = low + (high - low) * s;
}

}  // namespace content
