/*
 * Builds the page where the player changes look, play and key settings, and runs it while it is
 * open. Widget listeners write straight to ControlSettings or call a page method, and Refresh
 * copies the stored settings and bindings back into the widgets, so the widgets hold no state of
 * their own. Rebinding spans several frames: a key button sets a wait, update polls the input
 * until something is pressed, then the binding is tried and the wait ends. The touch layout editor
 * is a separate canvas, built with the page but inactive until opened. Listeners hold Refs and
 * check them before use.
 */
#include "content/settings_controls.h"

#include <cmath>
#include <cstdio>

#include "content/level_ui.h"
#include "content/touch_layout.h"
#include "content/ui_parts.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/ui/scroll_view.h"
#include "kit/actions.h"
#include "kit/bindings.h"
#include "state/ControlSettings.h"

namespace content {

using gw::Object;
using gw::ui::Align;
using gw::ui::Button;
using gw::ui::Image;
using namespace ui_parts;

namespace {

// Vertical step from one row to the next. Widgets are 8 less by default, so a row is 48 high with
// a gap of 8 below it.
constexpr float kRow = 56.0f;

// The field of view is rounded to a whole number, so 90 reads "90"; other keys are multipliers
// with one decimal, so 0.2 reads "0.2x".
std::string sliderText(const std::string& key, float v) {
  char buf[32];
  if (key == "ctl.fov")
    std::snprintf(buf, sizeof buf, "%d", int(std::lround(v)));
  else
    std::snprintf(buf, sizeof buf, "%.1fx", double(v));
  return buf;
}

// A cap of 0 stands for no limit, so it must not be printed as a number.
std::string frameCapLabel(int cap) { return cap == 0 ? "UNCAPPED" : std::to_string(cap) + " FPS"; }

// The caption is a child named "Text", the name textOf looks up; rename one and the other must
// follow, or the page loses its way to write key names.
Button& smallButton(Object& parent, std::string name, std::string text, const gw::ui::Place& p) {
  Button& b = gw::ui::makeButton(parent, std::move(name), "", p);
  Image& img = *b.object().getComponent<Image>();
  img.cornerRadius = 4.0f;
  img.color = kGlass;
  img.outlineColor = hud::panelEdge;
  // Always a label: the key buttons write theirs later.
  gw::ui::makeText(b.object(), "Text", std::move(text), gw::ui::fill(6.0f), 19.0f);
  return b;
}

// Null when the button has no "Text" child; a Ref made from that is simply skipped by Refresh.
gw::ui::Text* textOf(Button& b) {
  Object* t = b.object().findChild("Text");
  return t ? t->getComponent<gw::ui::Text>() : nullptr;
}

// The editor: its own canvas over everything, a copy of the on-screen controls to drag about and
// a bar of settings at the top. Inactive until the page opens it.
Object& buildLayoutEditor(gw::World& w, gw::Ref<ControlsPage> page) {
  Object& canvas = gw::ui::makeCanvas(w, "Touch Layout Canvas", 60);
  canvas.getComponent<gw::ui::Canvas>()->keepInSafeArea = true;
  Image& shade = gw::ui::makeImage(canvas, "Backdrop", gw::ui::fill(), {0.02f, 0.03f, 0.04f, 0.94f});
  shade.raycastTarget = true;  // presses beside the controls go nowhere
  Object& copy = group(canvas, "Controls");
  // Needed only as an argument: whatever the builder records in it is dropped when this function
  // returns.
  LevelUi scratch;
  buildTouchControlSet(copy, scratch);
  auto& layout = canvas.addComponent<TouchLayout>();
  layout.root = copy.ref();
  // The copy has to be visible for arranging even when no touch input is in use.
  layout.hideWithoutTouch = false;

  Object& bar = gw::ui::makePanel(canvas, "Bar", centred({0.5f, 0}, {0, 126}, {900, 228}));
  bar.getComponent<Image>()->cornerRadius = 4.0f;
  bar.getComponent<Image>()->outlineWidth = 2.0f;
  label(bar, "Title", "TOUCH LAYOUT", gw::ui::at({0, 0}, {24, 12}, {400, 44}), 34.0f, hud::white,
        Align::Left);
  label(bar, "Hint", "DRAG A CONTROL TO MOVE IT", gw::ui::at({1, 0}, {-24, 18}, {440, 34}), 20.0f, hud::muted,
        Align::Right);
  auto& editor = canvas.addComponent<TouchLayoutEditor>();
  editor.layout = gw::Ref<TouchLayout>(&layout);
  editor.selectedLabel =
      gw::Ref<gw::ui::Text>(&label(bar, "Selected", "SIZE OF FIRE", gw::ui::at({0, 0}, {24, 70}, {300, 36}),
                                   22.0f, hud::muted, Align::Left));
  editor.size =
      gw::Ref<gw::ui::Slider>(&gw::ui::makeSlider(bar, "Size", gw::ui::at({0, 0}, {340, 72}, {520, 34}),
                                                  TouchLayout::kMinScale, TouchLayout::kMaxScale, 1.0f));
  label(bar, "Opacity Label", "OPACITY", gw::ui::at({0, 0}, {24, 120}, {300, 36}), 22.0f, hud::muted,
        Align::Left);
  // The slider stops at 0.2, so the controls cannot be faded out completely from here.
  editor.opacity = gw::Ref<gw::ui::Slider>(
      &gw::ui::makeSlider(bar, "Opacity", gw::ui::at({0, 0}, {340, 122}, {520, 34}), 0.2f, 1.0f, 1.0f));
  editor.mirror = gw::Ref<gw::ui::Toggle>(
      &gw::ui::makeToggle(bar, "Mirror", "LEFT-HANDED", gw::ui::at({0, 0}, {24, 168}, {300, 46}), false));
  makeLayoutHandles(layout, editor);
  Button& reset = smallButton(bar, "Reset", "RESET", gw::ui::at({0, 0}, {520, 168}, {170, 48}));
  // The listener keeps a Ref instead of the local reference, so a press after the component is
  // gone does nothing.
  gw::Ref<TouchLayoutEditor> ed(&editor);
  reset.addListener([ed] {
    if (auto* e = ed.get()) e->Reset();
  });
  Button& done = gw::ui::makeButton(bar, "Done", "DONE", gw::ui::at({0, 0}, {706, 168}, {170, 48}));
  done.object().getComponent<Image>()->cornerRadius = 4.0f;
  done.addListener([page] {
    if (auto* p = page.get()) p->CloseLayoutEditor();
  });
  // Switched off only after everything is built; OpenLayoutEditor and CloseLayoutEditor flip this
  // one flag.
  canvas.setActive(false);
  return canvas;
}

}  // namespace

// Lays the page out from top to bottom with a running y that the helpers below share, so the order
// of the calls is the order on screen. The helpers also record the widgets in the page's lists,
// which the Refresh at the end needs to fill in texts that are created empty.
void buildControlsPage(SettingsPageContext& ctx) {
  Object& pageObj = ctx.page;
  auto& page = pageObj.addComponent<ControlsPage>();
  gw::Ref<ControlsPage> self(&page);
  const float width = ctx.size.x;

  // The page scrolls: a clear surface takes the drags between the widgets.
  Object& view = group(pageObj, "Scroll");
  view.addComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
  view.addComponent<gw::ui::ScrollView>();
  Object& content = group(view, "Content", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0}});
  float y = 4.0f;
  // Captures y by reference, so a rectangle lands at the height reached when it is asked for, not
  // when this helper was made.
  auto at = [&](float x, float w, float h = kRow - 8.0f) { return gw::ui::at({0, 0}, {x, y}, {w, h}); };
  auto heading = [&](const char* name, const char* text) {
    label(content, name, text, at(0, width, 40), 28.0f, kGold, Align::Left);
    y += 46.0f;
  };
  // Label, slider and value share one row. At a width of 900 the slider runs from 270 to 790 and
  // the value from 804 to 900.
  auto slider = [&](const char* key, const char* name, const char* text, float lo, float hi, bool whole) {
    label(content, std::string(name) + " Label", text, at(0, 260), 21.0f, hud::white, Align::Left);
    gw::ui::Slider& s = gw::ui::makeSlider(content, name, at(270, width - 270 - 110, 34), lo, hi,
                                           ControlSettings::get(key), whole);
    // Centres the slider, 34 high, in the row's 48: (48 - 34) / 2 = 7.
    s.object().getComponent<gw::ui::UiRect>()->anchoredPosition.y += 7.0f;
    gw::ui::Text& v =
        label(content, std::string(name) + " Value", "", at(width - 96, 96), 21.0f, kGold, Align::Right);
    const std::string k = key;
    // The text is read back from ControlSettings after the write, so it shows what was really
    // stored even if that differs from the slider's value. The row is found by key because the
    // list may have grown since this listener was made.
    s.addListener([self, k](float value) {
      ControlSettings::set(k, value);
      if (auto* p = self.get())
        for (auto& row : p->sliders)
          if (row.key == k && row.value) row.value->text = sliderText(k, ControlSettings::get(k));
    });
    page.sliders.push_back({k, gw::Ref<gw::ui::Slider>(&s), gw::Ref<gw::ui::Text>(&v)});
    y += kRow;
  };
  // Splits one row evenly with gaps of 12. Three toggles at a width of 900 are (900 - 24) / 3 =
  // 292 wide and start at 0, 304 and 608. Object names are the keys without their first four
  // characters, the "ctl." prefix, so keys must carry it.
  auto toggles = [&](std::vector<std::pair<const char*, const char*>> items) {
    const float w = (width - 12.0f * float(items.size() - 1)) / float(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string key = items[i].first;
      gw::ui::Toggle& t =
          gw::ui::makeToggle(content, key.substr(4), items[i].second, at(float(i) * (w + 12.0f), w),
                             ControlSettings::get(key) != 0.0f);
      t.addListener([key](bool on) { ControlSettings::set(key, on ? 1.0f : 0.0f); });
      page.toggles.emplace_back(key, gw::Ref<gw::ui::Toggle>(&t));
    }
    y += kRow;
  };
  // Does not advance y, so two choices can sit side by side; the caller steps to the next row. The
  // label gets 45% of w and the button the rest less 12. The returned text is empty until Refresh
  // writes the current choice.
  auto choice = [&](const char* name, const char* text, float x, float w, void (ControlsPage::*op)()) {
    label(content, std::string(name) + " Label", text, at(x, w * 0.45f), 21.0f, hud::white, Align::Left);
    Button& b = smallButton(content, name, "", at(x + w * 0.45f, w * 0.55f - 12.0f));
    b.addListener([self, op] {
      if (auto* p = self.get()) (p->*op)();
    });
    return gw::Ref<gw::ui::Text>(textOf(b));
  };

  heading("Look Heading", "LOOK");
  slider("ctl.lookX", "Look X", "HORIZONTAL LOOK", 0.2f, 3.0f, false);
  slider("ctl.lookY", "Look Y", "VERTICAL LOOK", 0.2f, 3.0f, false);
  slider("ctl.fov", "Field Of View", "FIELD OF VIEW", 60.0f, 100.0f, true);
  toggles({{"ctl.invertTouch", "INVERT TOUCH"},
           {"ctl.invertMouse", "INVERT MOUSE"},
           {"ctl.invertPad", "INVERT PAD"}});
  toggles({{"ctl.assistTouch", "AIM ASSIST TOUCH"}, {"ctl.assistPad", "AIM ASSIST PAD"}});

  heading("Play Heading", "PLAY");
  page.frameCapText = choice("Frame Cap", "FRAME RATE", 0, width * 0.5f, &ControlsPage::CycleFrameCap);
  y += kRow;
  page.crouchText = choice("Crouch Mode", "CROUCH", 0, width * 0.5f, &ControlsPage::ToggleCrouchMode);
  // Still on the crouch row: y is stepped only after both.
  page.scopeText =
      choice("Scope Mode", "SCOPE", width * 0.5f + 6.0f, width * 0.5f, &ControlsPage::ToggleScopeMode);
  y += kRow;
  toggles({{"ctl.pauseOnFocusLoss", "PAUSE WHEN THE WINDOW LOSES FOCUS"}});

  heading("Controls Heading", "CONTROLS");
  Button& edit = smallButton(content, "Edit Touch Layout", "EDIT TOUCH LAYOUT", at(0, width * 0.5f - 6.0f));
  edit.addListener([self] {
    if (auto* p = self.get()) p->OpenLayoutEditor();
  });
  Button& restore = smallButton(content, "Restore Keys", "RESTORE DEFAULT KEYS",
                                at(width * 0.5f + 6.0f, width * 0.5f - 6.0f));
  restore.addListener([self] {
    if (auto* p = self.get()) p->RestoreKeys();
  });
  y += kRow;
  page.message = gw::Ref<gw::ui::Text>(&label(content, "Message", "TOUCH A KEY TO CHANGE IT",
                                              at(0, width, 36), 20.0f, hud::muted, Align::Left));
  y += 42.0f;
  // Fractions of the width: actions up to 0.40, keys from 0.40 to 0.68, pad from 0.71 to 0.99,
  // which leaves a gap between the two button columns.
  const float colDesk = width * 0.40f, colPad = width * 0.71f, colW = width * 0.28f;
  label(content, "Column Action", "ACTION", at(0, colDesk - 10, 30), 18.0f, hud::muted, Align::Left);
  label(content, "Column Key", "KEY / MOUSE", at(colDesk, colW, 30), 18.0f, hud::muted);
  label(content, "Column Pad", "GAME PAD", at(colPad, colW, 30), 18.0f, hud::muted);
  y += 34.0f;
  for (std::size_t i = 0; i < kit::kControls; ++i) {
    const auto c = static_cast<kit::Control>(i);
    const std::string name(kit::controlName(c));
    label(content, "Action " + name, kit::controlLabel(c), at(0, colDesk - 10), 20.0f, hud::white,
          Align::Left);
    Button& desk = smallButton(content, "Key " + name, "", at(colDesk, colW));
    Button& pad = smallButton(content, "Pad " + name, "", at(colPad, colW));
    const bool fixed = kit::Bindings::fixed(c);
    // Indexes from Action::Count upwards are the walking controls, not actions. Their desktop keys
    // can be changed but their pad button stays disabled.
    const bool walking = i >= static_cast<std::size_t>(kit::Action::Count);
    desk.interactable = !fixed;
    pad.interactable = !fixed && !walking;
    // Captures the control's name, not its index; waitFor turns it back into a control and refuses
    // fixed ones itself, so disabling the button is not the only guard.
    desk.addListener([self, name] {
      if (auto* p = self.get()) p->Rebind(name);
    });
    pad.addListener([self, name] {
      if (auto* p = self.get()) p->RebindPad(name);
    });
    page.rows.push_back({name, gw::Ref<gw::ui::Text>(textOf(desk)), gw::Ref<gw::ui::Text>(textOf(pad))});
    y += kRow;
  }
  // By now y is the full height of the rows, which gives the scroll view its content size.
  // Anything added later must come before this line.
  content.getComponent<gw::ui::UiRect>()->sizeDelta.y = y;
  page.editor = buildLayoutEditor(pageObj.world(), self).ref();
  page.Refresh();
}

// ---------------------------------------------------------------------------------------------

void ControlsPage::bind(gw::Binder<ControlsPage>& b) {
  b.field("waiting", &ControlsPage::waiting);
  b.field("waitingPad", &ControlsPage::waitingPad);
  b.field("message", &ControlsPage::message);
  b.field("editor", &ControlsPage::editor);
  b.op("Rebind", &ControlsPage::Rebind);
  b.op("RebindPad", &ControlsPage::RebindPad);
  b.op("RestoreKeys", &ControlsPage::RestoreKeys);
  b.op("CycleFrameCap", &ControlsPage::CycleFrameCap);
  b.op("ToggleCrouchMode", &ControlsPage::ToggleCrouchMode);
  b.op("ToggleScopeMode", &ControlsPage::ToggleScopeMode);
  b.op("OpenLayoutEditor", &ControlsPage::OpenLayoutEditor);
  b.op("CloseLayoutEditor", &ControlsPage::CloseLayoutEditor);
  b.op("Refresh", &ControlsPage::Refresh);
}

void ControlsPage::start() { Refresh(); }

void ControlsPage::say(const std::string& text) {
  if (auto* t = message.get()) t->text = text;
}

// Safe to call at any time, since it only reads settings and bindings and skips widgets that are
// gone. Call it after any change made outside a slider or toggle.
void ControlsPage::Refresh() {
  const kit::Bindings& b = kit::bindings();
  for (Row& r : rows) {
    const auto c = kit::controlFromName(r.control);
    if (!c) continue;
    // Only the column that was asked shows the prompt; the other one in the same row keeps its
    // current binding.
    const bool waitingHere = waiting == r.control;
    if (auto* t = r.desk.get())
      t->text = waitingHere && !waitingPad ? "PRESS A KEY" : kit::inputLabel(b.desktop(*c));
    if (auto* t = r.pad.get())
      t->text = waitingHere && waitingPad ? "PRESS A BUTTON" : kit::inputLabel(b.pad(*c));
  }
  for (SliderRow& s : sliders) {
    // Set without notifying, otherwise the listener would write the value just read back into the
    // settings.
    if (auto* sl = s.slider.get()) sl->setValueWithoutNotify(ControlSettings::get(s.key));
    if (auto* v = s.value.get()) v->text = sliderText(s.key, ControlSettings::get(s.key));
  }
  for (auto& [key, toggle] : toggles)
    if (auto* t = toggle.get()) t->setIsOnWithoutNotify(ControlSettings::get(key) != 0.0f);
  if (auto* t = frameCapText.get()) t->text = frameCapLabel(ControlSettings::frameCap);
  if (auto* t = crouchText.get()) t->text = ControlSettings::crouchToggle ? "TOGGLE" : "HOLD";
  if (auto* t = scopeText.get()) t->text = ControlSettings::scopeToggle ? "TOGGLE" : "HOLD";
}

// Starts a wait, replacing one already running. An unknown or fixed control is ignored and leaves
// an earlier wait as it was. The frame is noted so that update skips the press that started it.
void ControlsPage::waitFor(const std::string& control, bool pad) {
  const auto c = kit::controlFromName(control);
  if (!c || kit::Bindings::fixed(*c)) return;
  waiting = control;
  waitingPad = pad;
  waitFrame_ = time().frameCount;
  say(pad ? "PRESS A PAD BUTTON FOR " + kit::controlLabel(*c) + "  (START GIVES UP)"
          : "PRESS A KEY OR MOUSE BUTTON FOR " + kit::controlLabel(*c) + "  (ESC GIVES UP)");
  Refresh();
}

void ControlsPage::Rebind(const std::string& control) { waitFor(control, false); }
void ControlsPage::RebindPad(const std::string& control) { waitFor(control, true); }

// While a wait is on, and for a few frames after the key that ended it is let go (Escape, the pad's
// Start or B are also the back key), the menu and the pause leave the back key alone.
void ControlsPage::keepBackKey() {
  const auto* p = gw::platform::platformOf(world());
  const bool backHeld = p && p->actions.held(kit::Action::Back);
  const std::uint64_t now = time().frameCount;
  // If a wait ends in frame 100, backFreeAt_ is 103 and the flag stays up through 102. Holding the
  // back key keeps pushing that out, but only while the flag is already up, so an ordinary back
  // press never raises it.
  if (!waiting.empty() || (ControlSettings::capturingInput && backHeld)) backFreeAt_ = now + 3;
  ControlSettings::capturingInput = now < backFreeAt_;
}

// The flag is shared, and a disabled page gets no update to lower it, so it has to be dropped here
// or the back key would stay blocked.
void ControlsPage::onDisable() {
  waiting.clear();
  ControlSettings::capturingInput = false;
}

void ControlsPage::update() {
  // Must run before the early return, because the flag still has to count down once no wait is on.
  keepBackKey();
  if (waiting.empty() || time().frameCount == waitFrame_) return;  // not the touch that asked
  const auto* p = gw::platform::platformOf(world());
  const auto c = kit::controlFromName(waiting);
  if (!p || !c) {
    waiting.clear();
    return;
  }
  using gw::platform::GamepadButton;
  using gw::platform::Key;
  const gw::platform::InputState& in = p->input;
  // Tested before the general input lookup, so Escape and Start cancel either kind of wait and
  // never reach bind.
  if (in.pressed(Key::Escape) || (in.gamepad.connected && in.gamepad.pressed(GamepadButton::Start))) {
    waiting.clear();
    say("NOTHING CHANGED");
    Refresh();
    return;
  }
  const auto got = kit::inputPressed(in, waitingPad);
  // Nothing suitable pressed yet, so the wait carries on into the next frame.
  if (!got) return;
  const kit::Bindings::Outcome out = kit::bindings().bind(*c, *got);
  const std::string what = kit::inputLabel(*got);
  // Only a Bound result is written to storage. The others just explain themselves, and the player
  // has to choose the row again for another try.
  switch (out.result) {
    case kit::Bindings::Result::Bound:
      kit::bindings().save();
      say(kit::controlLabel(*c) + " IS NOW " + what);
      break;
    case kit::Bindings::Result::Conflict:
      say(what + " IS ALREADY " + kit::controlLabel(out.other) + " - CHANGE THAT FIRST");
      break;
    case kit::Bindings::Result::Reserved:
      say(what + " IS KEPT FOR THE GAME ITSELF");
      break;
    default:
      say(what + " CANNOT BE USED FOR " + kit::controlLabel(*c));
      break;
  }
  // Cleared before Refresh, which would otherwise draw the prompt again instead of the binding.
  waiting.clear();
  Refresh();
}

// Saves at once and also drops a wait in progress, so the next press is not taken as a new
// binding.
void ControlsPage::RestoreKeys() {
  kit::bindings().restoreDefaults();
  kit::bindings().save();
  waiting.clear();
  say("DEFAULT KEYS RESTORED");
  Refresh();
}

// Steps to the next entry of kFrameCaps and wraps round. With four entries, index 3 goes to 4 % 4
// = 0; a current value not in the list leaves i at 4 and continues at 5 % 4 = 1.
void ControlsPage::CycleFrameCap() {
  const int now = ControlSettings::frameCap;
  std::size_t i = 0;
  while (i < std::size(ControlSettings::kFrameCaps) && ControlSettings::kFrameCaps[i] != now) ++i;
  const int next = ControlSettings::kFrameCaps[(i + 1) % std::size(ControlSettings::kFrameCaps)];
  ControlSettings::set("ctl.frameCap", float(next));
  Refresh();
}

void ControlsPage::ToggleCrouchMode() {
  // Settings are written by key as floats, so the switch is stored as 1 or 0.
  ControlSettings::set("ctl.crouchToggle", ControlSettings::crouchToggle ? 0.0f : 1.0f);
  Refresh();
}

void ControlsPage::ToggleScopeMode() {
  ControlSettings::set("ctl.scopeToggle", ControlSettings::scopeToggle ? 0.0f : 1.0f);
  Refresh();
}

void ControlsPage::OpenLayoutEditor() {
  if (gw::Object* e = editor.get()) {
    e->setActive(true);
    // Activated first, then refreshed, so the editor's widgets catch up with the current layout at
    // every opening.
    if (auto* ed = e->getComponent<TouchLayoutEditor>()) ed->Refresh();
  }
}

// Only hides the canvas; it is kept for the next opening.
void ControlsPage::CloseLayoutEditor() {
  if (gw::Object* e = editor.get()) e->setActive(false);
}

}  // namespace content
