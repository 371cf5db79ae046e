/*
 * Builds the mission's user interface in code: six canvases for the HUD, scope, touch controls,
 * item banners and offers, full-screen panels and the ad popup. buildLevelUi runs the builders in
 * a fixed order and returns a LevelUi of references, through which other code later rewrites
 * texts, moves fills and switches objects on. The small helpers at the top give plates, round
 * controls, banners and screens one look. Presses leave here in two ways: as component calls named
 * by text on the manager or the popup holder, and as action names held by the touch buttons.
 */
#include "content/level_ui.h"
#include "content/hud_palette.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "content/caption_data.h"
#include "content/settings_pages.h"
#include "content/touch_controls.h"
#include "content/touch_layout.h"
#include "content/ui_parts.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/builders.h"
#include "game/mission/Captions.h"
#include "state/PlayerPref.h"

namespace content {

using gw::Object;
using gw::World;
using gw::ui::Align;
using gw::ui::Button;
using gw::ui::Image;
using gw::ui::ImageStyle;
using gw::ui::Place;
using gw::ui::Text;
using gw::ui::UiPanelAnim;

namespace {

// Component type names handed to the button bindings as text, together with the call. The compiler
// checks neither string, so renaming a component or one of its operations means changing the
// strings here by hand.
constexpr const char* kManager = "GP_manager";
constexpr const char* kItems = "ExtraItemADs";
constexpr const char* kPopup = "RewardedAdTimer";

using ui_parts::centred;
using ui_parts::group;
using ui_parts::kDim;
using ui_parts::kGold;
using ui_parts::label;

// Shared tints: steel blue marks armor, the other two are the glass and the ring of an unfilled
// round control.
constexpr glm::vec4 kSteel{0.42f, 0.66f, 0.90f, 1.0f};
constexpr glm::vec4 kControl{0.10f, 0.03f, 0.04f, 0.58f};
constexpr glm::vec4 kRim{0.80f, 0.10f, 0.10f, 0.55f};

// A round element of the given diameter.
Place centred(glm::vec2 anchor, glm::vec2 offset, float diameter) {
  // The braced pair cannot become a float, so this picks the two-dimensional overload taken in
  // from ui_parts and does not call itself.
  return centred(anchor, offset, {diameter, diameter});
}

// Returns the same image so that a caller can set a colour in the same statement. A radius of half
// the side gives a disc: the 6-unit crosshair dot passes 3, the 26-unit medal icon 13.
Image& round(Image& img, float radius) {
  img.style = ImageStyle::Rounded;
  img.cornerRadius = radius;
  return img;
}

// A HUD plate: dark, translucent, a thin red edge; lets presses through.
Object& plate(Object& parent, std::string name, const Place& p) {
  // The panel maker must supply an Image, because the pointer below is used without a check.
  Object& o = gw::ui::makePanel(parent, std::move(name), p);
  auto* img = o.getComponent<Image>();
  img->raycastTarget = false;
  img->cornerRadius = 4.0f;  // nearly square, so the square edge line hugs it
  img->outlineWidth = 1.5f;
  return o;
}

// A round on-screen control: a disc of dark glass (or blood red) with a red ring and a bold label.
Button& roundControl(Object& parent, std::string name, std::string text, const Place& p,
                     bool filled = false) {
  Button& b = gw::ui::makeButton(parent, std::move(name), "", p);
  auto* img = b.object().getComponent<Image>();
  // The circle sprite gives the disc its shape, so the style goes back to Solid and the outline is
  // dropped; the edge comes from the ring image laid over it.
  img->style = ImageStyle::Solid;
  img->sprite = "circle";
  img->color = filled ? glm::vec4(0.66f, 0.05f, 0.06f, 0.85f) : kControl;
  img->outlineWidth = 0.0f;
  Image& rim = gw::ui::makeImage(b.object(), "Rim", gw::ui::fill(),
                                 filled ? glm::vec4(1.0f, 0.42f, 0.36f, 0.9f) : kRim, "ring");
  // The ring covers the whole button, so it must not take the press meant for the disc below.
  rim.raycastTarget = false;
  // The label grows with the control's height but stays between 16 and 30: a 98-unit button gets
  // 19.6, while the 170-unit fire button would get 34 and is held at 30. An empty text adds no
  // label here.
  if (!text.empty())
    label(b.object(), "Text", std::move(text), gw::ui::fill(4.0f), std::clamp(p.size.y * 0.2f, 16.0f, 30.0f));
  return b;
}

// Adds a TouchButton to a round control. It carries an action name and a hold flag instead of a
// binding, so these controls need no manager. The component is returned so that the caller can go
// on to its object, as the fire button does to reach its Button.
TouchButton& touch(Object& parent, std::string name, std::string text, const Place& p, std::string action,
                   bool hold, bool filled = false) {
  Button& b = roundControl(parent, std::move(name), std::move(text), p, filled);
  auto& t = b.object().addComponent<TouchButton>();
  t.action = std::move(action);
  t.hold = hold;
  return t;
}

// Makes a button that calls an operation on a component of `target`. An argument for the operation
// travels inside the string, as in "LoadRewardedAd(ARMOR)".
Button& bound(Object& parent, std::string name, std::string text, const Place& p, Object& target,
              const char* type, std::string_view call) {
  Button& b = gw::ui::makeButton(parent, std::move(name), std::move(text), p, target, type, call);
  b.object().getComponent<Image>()->cornerRadius = 4.0f;
  return b;
}

// The reference is copied into the listener and looked up again at each press, so a press after
// the target has gone does nothing.
void showOnClick(Button& b, const gw::ObjectRef& show) {
  b.addListener([show] {
    if (Object* o = show.get()) o->setActive(true);
  });
}

// A full-screen dim layer with a centred panel; inactive until its screen opens.
Object& screen(Object& canvas, std::string name, glm::vec2 panelSize, Object*& panel) {
  // Returns the dim layer, which is the object to switch on and off, and hands back the inner
  // panel through `panel`, where the caller puts the contents. The layer is already inactive by
  // then, so contents are added to a hidden screen.
  Object& s = group(canvas, std::move(name));
  Image& dim = s.addComponent<Image>();
  dim.color = kDim;
  panel = &gw::ui::makePanel(s, "Panel", centred({0.5f, 0.5f}, {0.0f, 0.0f}, panelSize));
  auto* img = panel->getComponent<Image>();
  img->outlineWidth = 3.0f;
  img->cornerRadius = 4.0f;
  img->color.w = 0.96f;  // the world must not show through the text
  // A blood-red band across the top carries the title.
  Image& band =
      gw::ui::makeImage(*panel, "Band", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 74}}, hud::bloodDark);
  // The same radius as the panel's, so the band's top corners follow the panel's corners.
  round(band, 4.0f);
  s.setActive(false);
  return s;
}

// The title spans the panel's width and runs from 8 to 68 down, which keeps it inside the 74-unit
// band that screen() draws.
Text& title(Object& panel, std::string text) {
  return label(panel, "Title", std::move(text), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 60}}, 44.0f);
}

// A banner: a plate that slides in from the right and fades out, inactive until shown.
gw::Ref<UiPanelAnim> banner(Object& canvas, std::string name, std::string text, const Place& p,
                            glm::vec4 textColor = hud::white, float size = 28.0f) {
  // Only the animation's reference is returned. A caller that wants to rewrite the words goes from
  // it to the object and then to the child named "Text", so that name has to stay.
  Object& o = plate(canvas, std::move(name), p);
  o.getComponent<Image>()->outlineWidth = 2.5f;
  label(o, "Text", std::move(text), gw::ui::fill(6.0f), size, textColor);
  auto& anim = o.addComponent<UiPanelAnim>();
  anim.entrance = {gw::ui::PanelEffect::SlideFromRight, 0.3f};
  anim.exit = {gw::ui::PanelEffect::Fade, 0.35f};
  // With the automatic entrance off, the slide is left to the code that shows the banner.
  anim.autoEntrance = false;
  o.setActive(false);
  return gw::Ref<UiPanelAnim>(&anim);
}

gw::Ref<Text> ref(Text& t) { return gw::Ref<Text>(&t); }

// ---------------------------------------------------------------------------------------------

void buildHud(World& w, Object& manager, LevelUi& ui, Button*& settingsButton) {
  // The last argument ranks the canvases: scope -5, HUD 0, controls 1, item banners 8, screens 10,
  // popup 20. A new canvas needs a number that fits this sequence.
  Object& canvas = gw::ui::makeCanvas(w, "HUD Canvas", 0);
  ui.hudCanvas = gw::Ref<gw::ui::Canvas>(canvas.getComponent<gw::ui::Canvas>());
  ui.hudCanvas->keepInSafeArea = true;  // readouts clear of notches and rounded corners

  // The low-health warning: the screen's edges glow red, beating faster as health falls.
  Object& warn = group(canvas, "healthanimation");
  Image& vignette =
      gw::ui::makeImage(warn, "Vignette", gw::ui::fill(), {0.9f, 0.02f, 0.0f, 0.6f}, "vignette");
  vignette.raycastTarget = false;
  // The pulse sits on the vignette and the on/off switch on its parent group, so the warning is
  // switched without touching the pulse's settings. Both are handed out: the group as
  // healthanimation, the image as lowHealthGlow.
  auto& beat = vignette.object().addComponent<UiPulse>();
  beat.low = 0.3f;
  beat.high = 0.8f;
  beat.followHealth = true;
  warn.setActive(false);
  ui.healthanimation = warn.ref();
  ui.lowHealthGlow = gw::Ref<Image>(&vignette);

  // Holds the crosshair, markers, vitals, counters and buttons, so switching this one group takes
  // them away together. The low-health glow, the damage arc and the captions hang on the canvas
  // itself and do not go with it.
  Object& fps = group(canvas, "FPSMenu");
  ui.fpsMenu = fps.ref();

  // Crosshair: a cross with a red centre dot.
  Image& h = gw::ui::makeImage(fps, "crossHair1", centred({0.5f, 0.5f}, {0, 0}, {34, 3}), {1, 1, 1, 0.9f});
  // The upright bar is a child of the level one, so switching crossHair1 switches the whole cross.
  // The red dot is a sibling and needs its own reference.
  gw::ui::makeImage(h.object(), "Vertical", centred({0.5f, 0.5f}, {0, 0}, {3, 34}), {1, 1, 1, 0.9f});
  ui.crossHair1 = h.object().ref();
  Image& dot = gw::ui::makeImage(fps, "crossCentre", centred({0.5f, 0.5f}, {0, 0}, 6.0f), hud::blood);
  round(dot, 3.0f);
  ui.crossCentre = dot.object().ref();

  // Hit markers round the crosshair: white for a hit, red for a head shot, larger for a kill.
  auto marker = [&](const char* name, float side, glm::vec4 colour) {
    // Markers start hidden and ignore presses; the returned reference is what the hit feedback
    // switches on.
    Image& m = gw::ui::makeImage(fps, name, centred({0.5f, 0.5f}, {0, 0}, side), colour, "hitmarker");
    m.raycastTarget = false;
    m.object().setActive(false);
    return m.object().ref();
  };
  ui.hitMarker = marker("HitMarker", 44.0f, {1.0f, 1.0f, 1.0f, 0.95f});
  ui.headMarker = marker("HeadMarker", 50.0f, {1.0f, 0.18f, 0.12f, 1.0f});
  ui.killMarker = marker("KillMarker", 64.0f, {1.0f, 0.1f, 0.06f, 1.0f});
  // The damage arc: a red glow that the feedback moves round the edge towards the attacker.
  Image& arc = gw::ui::makeImage(canvas, "DamageArc", centred({0.5f, 0.05f}, {0, 0}, {500, 140}),
                                 {1.0f, 0.05f, 0.02f, 0.9f}, "glow");
  arc.raycastTarget = false;
  arc.object().setActive(false);
  ui.damageArc = arc.object().ref();

  // Captions, below the crosshair: a plate per line, newest at the top, hidden while empty.
  Object& captions = group(canvas, "Captions");
  auto& cap = captions.addComponent<Captions>();
  // The rules are read once, when the HUD is built.
  cap.rules = captionRules();
  // The plates are 40 high and 44 apart, at 120, 164 and 208 below the centre, which leaves 4
  // between them. The order of `lines` is therefore top to bottom, and whoever fills it relies on
  // that.
  for (int i = 0; i < 3; ++i) {
    Object& line = plate(captions, "Caption " + std::to_string(i + 1),
                         centred({0.5f, 0.5f}, {0, 120.0f + 44.0f * float(i)}, {520, 40}));
    line.getComponent<Image>()->color = {0.02f, 0.02f, 0.03f, 0.78f};
    cap.lines.push_back(ref(label(line, "Text", "", gw::ui::fill(2.0f), 24.0f)));
    // The plate is hidden, not only its text, so an empty caption leaves no dark strip.
    line.setActive(false);
  }
  ui.captions = captions.ref();
  // Taken after the loop, so that it holds all three lines.
  ui.captionLines = cap.lines;

  // Top left: health and armor.
  Object& vitals = plate(fps, "Vitals", gw::ui::at({0, 0}, {16, 16}, {400, 96}));
  ui.txtHealth =
      ref(label(vitals, "TxtHealth", "HP", gw::ui::at({0, 0}, {12, 10}, {52, 34}), 26.0f, hud::blood));
  // The bar covers 68 to 328 across the 400-unit plate and the number starts at 334, so a wider
  // bar would run under the number.
  Object& bar = group(vitals, "powerbar", gw::ui::at({0, 0}, {68, 14}, {260, 26}));
  ui.txtHealthValue = ref(label(vitals, "TxtHealthValue", "100", gw::ui::at({0, 0}, {334, 8}, {56, 38}),
                                28.0f, hud::white, Align::Right));
  Image& track = bar.addComponent<Image>();
  round(track, 7.0f).color = {0.12f, 0.02f, 0.02f, 0.95f};
  track.raycastTarget = false;
  ui.powerBarImage = gw::Ref<Image>(&track);
  // bar_simple and bar_glow fill the same rectangle, 3 units inside the track, and both fill
  // sideways. Only the plain one starts visible; code that changes the health shown has to keep
  // the two in step.
  Image& simple = gw::ui::makeImage(bar, "bar_simple", gw::ui::fill(3.0f), {0.80f, 0.08f, 0.07f, 1});
  simple.fillMethod = gw::ui::FillMethod::Horizontal;
  round(simple, 5.0f);
  ui.healthFill = gw::Ref<Image>(&simple);
  Image& glow = gw::ui::makeImage(bar, "bar_glow", gw::ui::fill(3.0f), {1.0f, 0.22f, 0.14f, 1});
  glow.fillMethod = gw::ui::FillMethod::Horizontal;
  // A shader parameter set by its name, on the glowing bar only.
  glow.setFloat("_InnerColorPower", 1.6f);
  round(glow, 5.0f);
  glow.object().setActive(false);
  ui.healthGlow = gw::Ref<Image>(&glow);
  ui.powerbar = bar.ref();

  label(vitals, "Armor Label", "ARMOR", gw::ui::at({0, 0}, {12, 56}, {80, 30}), 18.0f, hud::muted,
        Align::Left);
  // Centred on the armor bar: the glow spans 78 to 282 and the bar 96 to 264, so both have their
  // middle at 180, and both are centred 71 down. Move one and the other must follow.
  Image& shield = gw::ui::makeImage(vitals, "GlowArmor", gw::ui::at({0, 0}, {78, 46}, {204, 50}),
                                    {0.35f, 0.65f, 1.0f, 0.8f}, "glow");
  shield.object().addComponent<UiPulse>().low = 0.45f;
  shield.object().setActive(false);
  ui.glowArmor = shield.object().ref();
  Object& armorTrack = group(vitals, "Armor Bar", gw::ui::at({0, 0}, {96, 64}, {168, 14}));
  round(armorTrack.addComponent<Image>(), 5.0f).color = {0.05f, 0.08f, 0.12f, 0.95f};
  armorTrack.getComponent<Image>()->raycastTarget = false;
  Image& armorFill = gw::ui::makeImage(armorTrack, "ImgArmor", gw::ui::fill(2.0f), kSteel);
  armorFill.fillMethod = gw::ui::FillMethod::Horizontal;
  // Armor starts empty, matching the "00" beside it, until the first update writes both.
  armorFill.setFillAmount(0.0f);
  ui.imgArmor = gw::Ref<Image>(&armorFill);
  ui.txtArmor = ref(label(vitals, "TxtArmor", "00", gw::ui::at({0, 0}, {272, 52}, {48, 38}), 28.0f));
  Text& shieldLeft = label(vitals, "TxtShield", "ON", gw::ui::at({0, 0}, {96, 44}, {168, 22}), 17.0f,
                           {0.8f, 0.92f, 1.0f, 1.0f});
  // Lies just above the armor bar and stays hidden until a shield is running.
  shieldLeft.object().setActive(false);
  ui.txtShield = ref(shieldLeft);
  bound(vitals, "Armor Button", "USE", gw::ui::at({0, 0}, {322, 52}, {66, 38}), manager, kManager,
        "usearmor");

  // Hangs below the vitals plate, which ends at 112, so the offer at 120 does not cover it.
  Button& armorAd = bound(fps, "ArmorAds", "FREE ARMOR  (AD)", gw::ui::at({0, 0}, {16, 120}, {236, 44}),
                          manager, kManager, "LoadRewardedAd(ARMOR)");
  armorAd.object().getComponent<Image>()->color = {0.16f, 0.30f, 0.50f, 0.92f};
  armorAd.object().getComponent<Image>()->outlineColor = {0.55f, 0.82f, 1.0f, 0.9f};
  // Relies on the button maker naming its label "Text"; the result is used without a check. The
  // same step recurs wherever a button's font size is changed below.
  armorAd.object().findChild("Text")->getComponent<Text>()->fontSize = 19.0f;
  // Offered from the start when no charge is left, by the rule the manager applies at a shield's end.
  armorAd.object().setActive(gw::prefs().getInt("TotalArmor") <= 0);
  ui.armorAds = armorAd.object().ref();

  // Top centre: kills and the clock.
  Object& kills = plate(fps, "Kills", centred({0.5f, 0}, {0, 62}, {236, 92}));
  label(kills, "Label", "KILLS", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {0, 24}}, 18.0f, hud::muted);
  ui.txtKill = ref(label(kills, "TxtKill", "00/10", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 52}}, 42.0f));
  Object& clock = plate(fps, "Clock", centred({0.5f, 0}, {0, 134}, {132, 42}));
  ui.txtTime = ref(label(clock, "TxtTime", "0:00", gw::ui::fill(2.0f), 28.0f));

  // Top right: cash, medals, settings and pause.
  Object& cash = plate(fps, "Cash", gw::ui::at({1, 0}, {-200, 16}, {196, 50}));
  label(cash, "Sign", "$", gw::ui::at({0, 0.5f}, {14, 0}, {30, 44}), 32.0f, kGold);
  Text& cashText = label(cash, "TxtCash", "0", {{0, 0}, {1, 1}, {1, 0.5f}, {-14, 0}, {-50, 0}}, 32.0f,
                         hud::white, Align::Right);
  // Stretched across the plate: the text ends 14 short of the right edge and is 50 narrower than
  // the plate, so a longer sum grows to the left, towards the dollar sign.
  ui.txtCash = ref(cashText);
  ui.itemTxtCash = ref(cashText);  // the item panel counts purchases down on the same display
  auto& pop = cash.addComponent<UiPanelAnim>();
  pop.entrance = {gw::ui::PanelEffect::Pop, 0.2f};
  pop.autoEntrance = false;
  // Unlike a banner, the cash plate is a lasting readout: it pops when money changes and must stay
  // visible after the animation.
  pop.deactivateOnExit = false;
  ui.cashBanner = gw::Ref<UiPanelAnim>(&pop);
  Object& medal = plate(fps, "Medals", gw::ui::at({1, 0}, {-200, 72}, {196, 50}));
  Image& coin = gw::ui::makeImage(medal, "Medal Icon", gw::ui::at({0, 0.5f}, {14, 0}, {26, 26}), kGold);
  round(coin, 13.0f).outlineColor = {0.55f, 0.35f, 0.05f, 1};
  coin.outlineWidth = 3.0f;
  ui.txtMedal = ref(label(medal, "TxtMedal", "0", {{0, 0}, {1, 1}, {1, 0.5f}, {-14, 0}, {-50, 0}}, 32.0f,
                          hud::white, Align::Right));
  Button& pause = roundControl(fps, "Pause Button", "II", gw::ui::at({1, 0}, {-16, 18}, {80, 80}));
  pause.object().findChild("Text")->getComponent<Text>()->fontSize = 34.0f;
  pause.addBinding(manager, kManager, "Pause");
  // Settings: three sliders' knobs for an icon, named underneath.
  Button& gear = roundControl(fps, "Settings Button", "", gw::ui::at({1, 0}, {-24, 104}, {64, 64}));
  // Three bars at -12, 0 and 12, their knobs at -8, 0 and 8, so the knobs step to the right going
  // down. The parts let presses through to the button's disc.
  for (int i = 0; i < 3; ++i) {
    Image& bar =
        gw::ui::makeImage(gear.object(), "Icon Bar " + std::to_string(i + 1),
                          centred({0.5f, 0.5f}, {0, -12.0f + 12.0f * float(i)}, {30, 4}), hud::white);
    bar.raycastTarget = false;
    Image& knob =
        gw::ui::makeImage(bar.object(), "Knob", centred({0.5f, 0.5f}, {-8.0f + 8.0f * float(i), 0}, 9.0f),
                          hud::white, "circle");
    knob.raycastTarget = false;
  }
  label(fps, "Settings Label", "SETTINGS", gw::ui::at({1, 0}, {-8, 170}, {96, 22}), 15.0f, hud::muted);
  gear.addBinding(manager, kManager, "setting");
  // The settings screen does not exist yet, so the button is handed back and buildScreens adds the
  // listener that opens it. The binding above only tells the manager.
  settingsButton = &gear;

  // Ammunition, under the settings on the right: hung from the top like its neighbours, so the
  // HUD's size moves it with them and never down into the thumb controls below it.
  Object& ammo = plate(fps, "Ammo", gw::ui::at({1, 0}, {-16, 204}, {200, 64}));
  ui.txtBulletLeft = ref(label(ammo, "TxtBulletLeft", "AMMO", gw::ui::at({0, 0.5f}, {12, 0}, {64, 30}), 16.0f,
                               hud::muted, Align::Left));
  Text& ammoText = label(ammo, "TxtAmmo", "0/0", {{0, 0}, {1, 1}, {1, 0.5f}, {-14, 0}, {-80, 0}}, 34.0f,
                         hud::white, Align::Right);
  // Two members refer to one Text, so a write through either shows in the same place and the last
  // one wins.
  ui.txtAmmo = ref(ammoText);
  ui.txtAmo = ref(ammoText);  // the item panel rewrites the same display after a refill
}

void buildControls(World& w, LevelUi& ui) {
  Object& canvas = gw::ui::makeCanvas(w, "Controls Canvas", 1);
  ui.controlsCanvas = gw::Ref<gw::ui::Canvas>(canvas.getComponent<gw::ui::Canvas>());
  ui.controlsCanvas->keepInSafeArea = true;  // thumbs reach what a notch does not hide
  // The controls sit in a group under the canvas, and the arrangement component on the canvas
  // takes that group as its root, so the component is not itself inside what it arranges.
  Object& menu = group(canvas, "Menu");
  ui.menu = menu.ref();
  buildTouchControlSet(menu, ui);
  // The player's arrangement (moved, scaled, mirrored), hidden while a mouse or a pad plays.
  canvas.addComponent<TouchLayout>().root = menu.ref();
}

}  // namespace

// Needs only a parent and a LevelUi, since the buttons carry action names. It overwrites the
// control references in `ui`, so a second call with the same LevelUi leaves them pointing at the
// newer set.
void buildTouchControlSet(Object& menu, LevelUi& ui) {
  // Movement stick, bottom left.
  Button& stick = roundControl(menu, "MoveInput", "", centred({0, 1}, {170, -170}, 230.0f));
  stick.object().getComponent<Image>()->color = {0.04f, 0.04f, 0.06f, 0.38f};
  gw::ui::makeImage(stick.object(), "Knob", centred({0.5f, 0.5f}, {0, 0}, 96.0f), {0.75f, 0.1f, 0.1f, 0.6f},
                    "circle");
  stick.object().addComponent<TouchStick>().radius = 90.0f;
  ui.moveInput = stick.object().ref();

  // The fire cluster, bottom right, around the big fire button.
  // The fire button is a look pad too: the thumb that fires drags the view.
  touch(menu, "Fire", "FIRE", centred({1, 1}, {-125, -125}, 170.0f), "fire", true, true)
      .object()
      .getComponent<Button>()
      ->dragsView = true;
  // Only reload and crouch go into this group. Hiding mainMenu leaves the stick, fire, grenade,
  // jump, scope and swap on screen.
  Object& mainMenu = group(menu, "MainMenu");
  ui.mainMenu = mainMenu.ref();
  // Round the fire button within the right thumb's reach, clear of the gun model in the middle:
  // scope, reload and the weapon swap; crouch goes to the left thumb, above the stick.
  touch(mainMenu, "Reload", "RELOAD", centred({1, 1}, {-286, -232}, 98.0f), "reload", false);
  touch(mainMenu, "Crouch", "CROUCH", centred({0, 1}, {340, -300}, 92.0f), "crouch", false);
  TouchButton& grenade =
      touch(menu, "Grenade", "GRENADE", centred({1, 1}, {-214, -318}, 98.0f), "grenade", false);
  ui.garnade = grenade.object().ref();
  // Anchored to the button's upper right corner and pulled 8 inwards, so the count moves with the
  // button when it is rearranged.
  Image& badge = gw::ui::makeImage(grenade.object(), "Badge", centred({1, 0}, {-8, 8}, {44, 30}), hud::blood);
  round(badge, 12.0f);
  ui.txtGarnade = ref(label(badge.object(), "TxtGarnade", "00", gw::ui::fill(), 20.0f));
  // Jump and grenade stand 114 apart and each is 98 across, leaving 16 between their edges. Check
  // such gaps before enlarging a button of this cluster.
  ui.jump = touch(menu, "Jump", "JUMP", centred({1, 1}, {-100, -318}, 98.0f), "jump", false).object().ref();
  touch(menu, "Scope", "SCOPE", centred({1, 1}, {-312, -100}, 98.0f), "aim", false);
  ui.gun =
      touch(menu, "Gun", "SWAP", centred({1, 1}, {-340, -350}, 90.0f), "nextWeapon", false).object().ref();
}

namespace {

void buildScope(World& w, LevelUi& ui) {
  Object& canvas = gw::ui::makeCanvas(w, "Scope Canvas", -5);
  // The scope has a canvas of its own with the lowest rank, so the full-screen eyepiece does not
  // hide the HUD or the controls.
  Object& scope = group(canvas, "Zoomimage");
  ui.zoomImage = scope.ref();
  // The eyepiece keeps its lens round on any screen and fills the rest black.
  gw::ui::makeImage(scope, "Eyepiece", gw::ui::fill(), hud::white, "scope");
  Image& aim =
      gw::ui::makeImage(scope, "Reticle Dot", centred({0.5f, 0.5f}, {0, 0}, 6.0f), hud::blood, "circle");
  aim.raycastTarget = false;

  Object& zoom = plate(scope, "Zoom", centred({0.5f, 1}, {-150, -52}, {480, 64}));
  // The slider is 100 narrower than the plate, which keeps 50 free at each end; the signs use 10
  // to 40 of that. Plus is on the left because the smaller angle there magnifies more.
  label(zoom, "In", "+", gw::ui::at({0, 0.5f}, {10, 0}, {30, 50}), 36.0f);
  label(zoom, "Out", "-", gw::ui::at({1, 0.5f}, {-10, 0}, {30, 50}), 36.0f);
  // The slider is the view's field of view in degrees (Fov): 5 at the left is the closest view,
  // 25 at the right the widest, where the scope opens.
  gw::ui::Slider& slider = gw::ui::makeSlider(
      zoom, "ZoomSlider", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-100, 30}}, 5.0f, 25.0f, 25.0f, true);
  ui.zoomSlider = gw::Ref<gw::ui::Slider>(&slider);
  scope.setActive(false);
}

void buildItemPanel(World& w, Object& manager, LevelUi& ui) {
  Object& canvas = gw::ui::makeCanvas(w, "Item Canvas", 8);
  ui.itemCanvas = gw::Ref<gw::ui::Canvas>(canvas.getComponent<gw::ui::Canvas>());

  // Pick-up and shield banners stack down the left side, under the vitals; the head shot and
  // warnings take the middle below the crosshair; the task banners sit under the clock. This
  // canvas keeps its size when the HUD grows, so its banners start low enough to clear the
  // readouts above them at the HUD's largest size.
  auto left = [](int slot) { return gw::ui::at({0, 0}, {16, 206 + 62 * float(slot)}, {236, 54}); };
  // Fixed height of 56; only the height on screen and the width vary.
  auto middle = [](float y, float width) { return centred({0.5f, 0.5f}, {0, y}, {width, 56}); };
  // Slots are 62 apart and 54 high: 206, 268, 330 and 392 down. Banners for the same subject share
  // a slot, such as the two for health, so showing both at once puts one on top of the other.
  ui.healthEquiped = banner(canvas, "healthEquiped", "+20 HEALTH", left(0), {0.55f, 1.0f, 0.55f, 1}, 24.0f);
  // The amount in the banner can change, so its text is exposed as well; "+20" is only the
  // starting words.
  ui.healthGainText = ref(*ui.healthEquiped.get()->object().findChild("Text")->getComponent<Text>());
  ui.healthFull = banner(canvas, "healthFull", "HEALTH FULL", left(0), hud::white, 24.0f);
  ui.magazineFull = banner(canvas, "MagazineFull", "MAGAZINE FULL", left(1), hud::white, 24.0f);
  ui.ammoEquiped = banner(canvas, "AmmoEquiped", "+10 BULLETS", left(1), hud::white, 24.0f);
  ui.armorEquiped = banner(canvas, "armorEquiped", "ARMOR ON", left(2), kSteel, 24.0f);
  ui.freeGrenade = banner(canvas, "FreeGrenade", "FREE GRENADE", left(3), kGold, 24.0f);
  ui.freeArmor = banner(canvas, "FreeArmor", "FREE ARMOR", left(3), kSteel, 24.0f);
  // Covers 34 to 110 below the centre. The warnings start at 122 and the store banners at 184, so
  // these three rows can show together.
  ui.headShoot = banner(canvas, "HeadShoot", "HEAD SHOT!", centred({0.5f, 0.5f}, {0, 72}, {380, 76}),
                        {1, 0.25f, 0.2f, 1}, 44.0f);
  ui.textMinesNearby =
      banner(canvas, "TextMinesNearby", "MINES NEARBY - WATCH YOUR STEP", middle(150, 560), kGold, 26.0f);
  ui.textExtraWarning = banner(canvas, "TextExtraWarning", "SUICIDE BOMBER - KEEP YOUR DISTANCE",
                               middle(150, 600), {1, 0.35f, 0.3f, 1}, 26.0f);
  ui.enjoyingWindow = banner(canvas, "EnjoyingWindow", "ENJOYING GRAVEWICK?", middle(212, 520));
  ui.rateusWindow = banner(canvas, "RateusWindow", "RATE US IN THE STORE", middle(212, 520));

  // Task banners, under the clock.
  Object& task = plate(canvas, "TargetTask", centred({0.5f, 0}, {0, 236}, {700, 70}));
  task.getComponent<Image>()->outlineColor = hud::blood;
  label(task, "Label", "TASK", gw::ui::at({0, 0.5f}, {16, 0}, {80, 40}), 22.0f, hud::blood, Align::Left);
  ui.txtTargetTask =
      ref(label(task, "TxtTargetTask", PlayerPref::MissionTask,
                {{0, 0}, {1, 1}, {1, 0.5f}, {-16, 0}, {-112, 0}}, 24.0f, hud::white, Align::Left));
  // Set up like a banner's animation: no automatic entrance, then hidden until shown.
  auto& taskAnim = task.addComponent<UiPanelAnim>();
  taskAnim.entrance = {gw::ui::PanelEffect::SlideFromTop, 0.35f};
  taskAnim.exit = {gw::ui::PanelEffect::Fade, 0.4f};
  taskAnim.autoEntrance = false;
  task.setActive(false);
  ui.targetTask = gw::Ref<UiPanelAnim>(&taskAnim);
  // Starts without words; the text reference below has to be filled before the banner is shown.
  ui.extraTaskComplete =
      banner(canvas, "ExtraTaskComplete", "", centred({0.5f, 0}, {0, 306}, {600, 54}), kGold);
  ui.txtExtraTaskComple = ref(*ui.extraTaskComplete.get()->object().findChild("Text")->getComponent<Text>());

  // Offers: they stop time, so each is a screen of its own.
  auto offer = [&](const std::string& name, const std::string& head, const std::string& body,
                   const std::string& buy, const char* buyOp, const char* adOp,
                   const char* closeOp) -> Object& {
    // Local to each call, so the offers do not share the `panel` declared further down. Buying and
    // closing go to the item component and the advert to the manager component, both looked up on
    // the same `manager` object, which must carry the two.
    Object* panel = nullptr;
    Object& s = screen(canvas, name, {600, 330}, panel);
    title(*panel, head);
    label(*panel, "Body", body, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 104}, {-40, 40}}, 26.0f, hud::muted);
    // The two buttons are 230 wide with centres 130 either side of the middle, so 30 units
    // separate them.
    Button& b = bound(*panel, "Buy", buy, centred({0.5f, 1}, {-130, -70}, {230, 72}), manager, kItems, buyOp);
    b.object().findChild("Text")->getComponent<Text>()->fontSize = 26.0f;
    Button& ad = bound(*panel, "Watch Ad", "FREE  (AD)", centred({0.5f, 1}, {130, -70}, {230, 72}), manager,
                       kManager, adOp);
    ad.object().getComponent<Image>()->color = {0.16f, 0.30f, 0.50f, 1};
    ad.object().findChild("Text")->getComponent<Text>()->fontSize = 26.0f;
    Button& x =
        bound(*panel, "Close", "X", gw::ui::at({1, 0}, {-12, 12}, {52, 52}), manager, kItems, closeOp);
    round(*x.object().getComponent<Image>(), 26.0f).color = {0.2f, 0.02f, 0.03f, 1};
    x.object().getComponent<Image>()->outlineWidth = 0.0f;
    return s;
  };
  // The price and the amount are only words here. A change to what the purchase does needs the
  // same change in this text and in the "not enough cash" text below.
  ui.healthOffer = offer("health", "LOW HEALTH", "Patch yourself up: +20 health", "BUY   $100",
                         "useButon_health", "LoadRewardedAd(HEALTH)", "healthAnimate_out")
                       .ref();
  ui.bulletOffer = offer("bullets", "OUT OF AMMO", "Refill your spare bullets", "BUY   $300",
                         "useButon_Bullet", "LoadRewardedAd(BULLETS)", "bulletAnimate_out")
                       .ref();

  Object* panel = nullptr;
  Object& lack = screen(canvas, "Lackofcash", {600, 330}, panel);
  title(*panel, "NOT ENOUGH CASH");
  // Uses the shared `panel` by reference, so the Lackofcash screen must have been made before the
  // first call.
  auto need = [&](const std::string& name, const std::string& text, const char* adOp) -> Object& {
    Object& o = group(*panel, name);
    label(o, "Text", text, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 104}, {-40, 40}}, 26.0f, hud::muted);
    Button& ad = bound(o, "Watch Ad", "WATCH AD FOR FREE", centred({0.5f, 1}, {-110, -70}, {300, 72}),
                       manager, kManager, adOp);
    ad.object().getComponent<Image>()->color = {0.16f, 0.30f, 0.50f, 1};
    ad.object().findChild("Text")->getComponent<Text>()->fontSize = 24.0f;
    return o;
  };
  ui.lackoffCashHealth =
      need("LackoffCash_Health", "Health costs $100. Watch an ad instead?", "LoadRewardedAd(HEALTH)").ref();
  Object& bulletNeed =
      need("LackoffCash_Bullet", "Bullets cost $300. Watch an ad instead?", "LoadRewardedAd(BULLETS)");
  // Both messages occupy the same spot on one panel, so only one may be active. Health is the one
  // left on; whoever opens the screen has to switch to the matching group.
  bulletNeed.setActive(false);
  ui.lackoffCashBullet = bulletNeed.ref();
  // Sits on the panel and not in a message group, so it serves both cases.
  Button& ok = bound(*panel, "Close", "OK", centred({0.5f, 1}, {170, -70}, {150, 72}), manager, kItems,
                     "lackofcash_out");
  ok.object().findChild("Text")->getComponent<Text>()->fontSize = 28.0f;
  ui.lackofcash = lack.ref();
}

void buildScreens(World& w, Object& manager, LevelUi& ui, Button& settingsButton) {
  Object& canvas = gw::ui::makeCanvas(w, "Screens Canvas", 10);
  ui.screensCanvas = gw::Ref<gw::ui::Canvas>(canvas.getComponent<gw::ui::Canvas>());
  // Adds the heading at `y` and the hint 30 below, and returns the hint's Text for filling later.
  // With y = 256 the hint covers 286 to 346, which must stay above the panel's buttons.
  auto hintLine = [](Object& panel, float y) -> Text& {
    label(panel, "Hint Label", "HINT", {{0, 0}, {1, 0}, {0.5f, 0}, {0, y}, {0, 26}}, 18.0f, hud::blood);
    return label(panel, "Hint", "", {{0, 0}, {1, 0}, {0.5f, 0}, {0, y + 30}, {-40, 60}}, 22.0f, hud::muted);
  };
  // Changes only the label's font size. It returns a pointer so that a caller can go on with the
  // button or ignore the result.
  auto wide = [](Button& b, float size = 26.0f) {
    b.object().findChild("Text")->getComponent<Text>()->fontSize = size;
    return &b;
  };

  // Pause. The manager's Pause() switches on "Pause/Panel/BOTTOM", so the whole visible screen
  // lives there: the pause button, Escape and the back key all show it the same way.
  Object& pauseRoot = group(canvas, "Pause");
  // These two parents stay active and only BOTTOM is switched; were either one off, switching
  // BOTTOM on would show nothing. The three object names form the path and must stay as they are.
  Object& pauseMid = group(pauseRoot, "Panel");
  // Reused by the screens below: each call to screen() points it at a new panel, so a screen's
  // contents must be added before the next screen is made.
  Object* panel = nullptr;
  Object& pause = screen(pauseMid, "BOTTOM", {760, 420}, panel);
  title(*panel, "PAUSED");
  ui.pauseHint = ref(hintLine(*panel, 110));
  Object& row = group(*panel, "Buttons", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 130}});
  Button* resume = wide(bound(row, "Resume", "RESUME", centred({0.5f, 0.5f}, {-236, 0}, {210, 76}), manager,
                              kManager, "Resume"));
  // The binding tells the manager to resume, and this listener takes the screen away. Replay and
  // Home have no such listener.
  resume->addListener([s = pause.ref()] {
    if (Object* o = s.get()) o->setActive(false);
  });
  wide(bound(row, "Replay", "REPLAY", centred({0.5f, 0.5f}, {0, 0}, {210, 76}), manager, kManager, "Replay"));
  wide(bound(row, "Home", "HOME", centred({0.5f, 0.5f}, {236, 0}, {210, 76}), manager, kManager, "Home"));
  ui.pauseRoot = pauseRoot.ref();
  ui.pauseScreen = pause.ref();

  // Settings: sound, music and look sensitivity, saved as the menu's settings are, then the
  // pages every settings panel shares.
  Object& settings = screen(canvas, "Settings", kSettingsBoxSize, panel);
  title(*panel, "SETTINGS");
  // The callback fills the mission's own page. It holds `ui` by reference, so it has to run while
  // the LevelUi being built is still alive.
  buildSettingsPages(
      *panel, kSettingsBoxSize, settings, SettingsPanel::Mission, [&ui](SettingsPageContext& ctx) {
        Object& page = ctx.page;
        gw::Prefs& prefs = gw::prefs();
        // A setting never saved counts as on, and so does a stored number other than 0.
        const bool soundOn = prefs.getInt("sound", 1) != 0, musicOn = prefs.getInt("music", 1) != 0;
        gw::ui::Toggle& sound =
            gw::ui::makeToggle(page, "Sound", "SOUND", gw::ui::at({0, 0}, {30, 14}, {280, 44}), soundOn);
        // Each change goes to two places: the saved preference, for the next start, and the static
        // flag that running code reads. Writing only one would let them disagree. Music and
        // sensitivity do the same.
        sound.addListener([](bool on) {
          gw::prefs().setInt("sound", on ? 1 : 0);
          PlayerPref::IsSoundOn = on;
        });
        gw::ui::Toggle& music =
            gw::ui::makeToggle(page, "Music", "MUSIC", gw::ui::at({0, 0}, {400, 14}, {280, 44}), musicOn);
        music.addListener([](bool on) {
          gw::prefs().setInt("music", on ? 1 : 0);
          PlayerPref::IsMusicOn = on;
        });
        ui.musicToggle = gw::Ref<gw::ui::Toggle>(&music);
        label(page, "Sensitivity Label", "LOOK SENSITIVITY", gw::ui::at({0, 0}, {30, 96}, {480, 30}), 22.0f,
              hud::muted, Align::Left);
        // Ranges from 0 to 3 and starts at 1 when nothing is saved. The key's spelling must match
        // wherever this setting is read, or the saved value is not found.
        gw::ui::Slider& sens =
            gw::ui::makeSlider(page, "Sensitivity", gw::ui::at({0, 0}, {30, 136}, {680, 34}), 0.0f, 3.0f,
                               prefs.getFloat("sensivity", 1.0f));
        sens.addListener([](float v) {
          gw::prefs().setFloat("sensivity", v);
          PlayerPref::Sensitivity = v;
        });
      });
  Button* back = wide(
      bound(*panel, "Back", "BACK", centred({0.5f, 1}, {0, -64}, {220, 76}), manager, kManager, "unsetting"));
  // Closes the screen itself; the "unsetting" binding only informs the manager.
  back->addListener([s = settings.ref()] {
    if (Object* o = s.get()) o->setActive(false);
  });
  ui.settingsScreen = settings.ref();
  // showOnClick copies the reference, so settingsScreen must be assigned first.
  showOnClick(settingsButton, ui.settingsScreen);

  // Completion.
  Object& done = screen(canvas, "Gamecompleted", {820, 560}, panel);
  title(*panel, "MISSION COMPLETE");
  label(*panel, "Cash Label", "CASH EARNED", gw::ui::at({0, 0}, {90, 100}, {300, 30}), 20.0f, hud::muted);
  ui.completeCash =
      ref(label(*panel, "TxtCash", "+0", gw::ui::at({0, 0}, {90, 134}, {300, 70}), 60.0f, kGold));
  label(*panel, "Quest Label", "QUESTS READY", gw::ui::at({1, 0}, {-90, 100}, {300, 30}), 20.0f, hud::muted);
  ui.completeQuest = ref(label(*panel, "TxtQuest", "0", gw::ui::at({1, 0}, {-90, 134}, {300, 70}), 60.0f));
  ui.txtCompleteFigures =
      ref(label(*panel, "TxtFigures", "", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 214}, {-40, 30}}, 20.0f));
  ui.completeHint = ref(hintLine(*panel, 256));
  // Takes the lowest 190 of the 560-unit panel, from 370 down: the advert covers 2 to 58 of it and
  // the row of buttons 88 to 168. The hint above ends at 346.
  Object& doneButtons = group(*panel, "BOTTOM", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 190}});
  Button* cashAd = wide(bound(doneButtons, "Bonus", "+$30 CASH  (AD)", centred({0.5f, 0}, {0, 30}, {320, 56}),
                              manager, kManager, "LoadRewardedAd(CASH)"),
                        22.0f);
  cashAd->object().getComponent<Image>()->color = {0.16f, 0.30f, 0.50f, 1};
  // The three buttons are 236 wide and 250 apart, leaving 14 between them, and reach 368 either
  // side of the middle of a panel with a half-width of 410.
  wide(bound(doneButtons, "Next", "NEXT MISSION", centred({0.5f, 1}, {-250, -62}, {236, 80}), manager,
             kManager, "NextMission"));
  wide(bound(doneButtons, "Replay", "REPLAY", centred({0.5f, 1}, {0, -62}, {236, 80}), manager, kManager,
             "Replay"));
  wide(bound(doneButtons, "Home", "HOME", centred({0.5f, 1}, {250, -62}, {236, 80}), manager, kManager,
             "Home"));
  ui.completeScreen = done.ref();

  // Game over.
  Object& over = screen(canvas, "GameOver", {820, 530}, panel);
  title(*panel, "YOU DIED");
  // Found by the child name that screen() gives the band; a brighter red than the other screens.
  panel->findChild("Band")->getComponent<Image>()->color = {0.45f, 0.02f, 0.03f, 1};
  label(*panel, "Cash Label", "CASH EARNED", gw::ui::at({0, 0}, {90, 100}, {300, 30}), 20.0f, hud::muted);
  ui.overCash = ref(label(*panel, "Cash", "+0", gw::ui::at({0, 0}, {90, 134}, {300, 70}), 60.0f, kGold));
  label(*panel, "Quest Label", "QUESTS READY", gw::ui::at({1, 0}, {-90, 100}, {300, 30}), 20.0f, hud::muted);
  ui.overQuest = ref(label(*panel, "Quest", "0", gw::ui::at({1, 0}, {-90, 134}, {300, 70}), 60.0f));
  ui.txtOverFigures =
      ref(label(*panel, "TxtFigures", "", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 214}, {-40, 30}}, 20.0f));
  ui.overHint = ref(hintLine(*panel, 256));
  // One row of buttons only, so the group is 130 high against 190 on the completion screen.
  Object& overButtons = group(*panel, "BOTTOM", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 130}});
  wide(bound(overButtons, "Replay", "TRY AGAIN", centred({0.5f, 0.5f}, {-130, 0}, {230, 80}), manager,
             kManager, "Replay"));
  wide(bound(overButtons, "Home", "HOME", centred({0.5f, 0.5f}, {130, 0}, {230, 80}), manager, kManager,
             "Home"));
  ui.gameOverScreen = over.ref();
}

void buildPopup(World& w, LevelUi& ui) {
  Object& canvas = gw::ui::makeCanvas(w, "Popup Canvas", 20);
  ui.popupCanvas = gw::Ref<gw::ui::Canvas>(canvas.getComponent<gw::ui::Canvas>());
  Object& holder = group(canvas, "RewardedAd");
  // The timer sits on the holder, which stays active, while the visible panel is a hidden child.
  // The component therefore stays on an active object when the popup is closed.
  auto& timer = holder.addComponent<RewardedAdTimer>();
  ui.rewardedAd = gw::Ref<RewardedAdTimer>(&timer);
  Object* panel = nullptr;
  Object& popup = screen(holder, "Rewarded Panel", {860, 330}, panel);
  title(*panel, "FREE REWARD");
  ui.popupMessage =
      ref(label(*panel, "Message", "", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 10}, {-40, -150}}, 26.0f));
  Button& close = gw::ui::makeButton(*panel, "Close", "CLOSE", centred({0.5f, 1}, {0, -56}, {220, 72}));
  // Targets the holder and not the manager, because the timer component that closes the popup was
  // added there.
  close.addBinding(holder, kPopup, "ClosePopup");
  close.object().findChild("Text")->getComponent<Text>()->fontSize = 26.0f;
  ui.popupPanel = popup.ref();
  ui.popupClose = close.object().ref();
}

}  // namespace

// Breaks text into lines of at most `width` bytes by filling each line as far as it goes. With
// width 5, "aa bb cc" becomes "aa bb" and "cc". Runs of spaces and existing line breaks count as
// one gap, and an empty text stays empty.
std::string wrapText(const std::string& text, std::size_t width) {
  std::istringstream words(text);
  std::string out, line, word;
  while (words >> word) {
    // The 1 is the space before the word, and a line of exactly `width` is allowed. The check for
    // an empty line lets a word longer than `width` stand alone, uncut, without a blank line
    // before it.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // The last line is still pending after the loop and is added without a line break at the end.
  return out + line;
}

LevelUi buildLevelUi(World& world, Object& manager) {
  LevelUi ui;
  // The HUD first: it is the canvas a search by type finds (the manager's look after an ad).
  Button* gear = nullptr;
  // Must also come before buildScreens, because it sets `gear`, which is dereferenced there
  // without a check.
  buildHud(world, manager, ui, gear);
  buildScope(world, ui);
  buildControls(world, ui);
  buildItemPanel(world, manager, ui);
  buildScreens(world, manager, ui, *gear);
  // Takes no manager: its only button is bound to the popup's own holder.
  buildPopup(world, ui);
  return ui;
}

}  // namespace content
