/*
 * Builds the menu's interface and returns handles to the parts that the game components need.
 * buildMenuUi makes the main canvas and adds backdrops, panels, title bands and the exit window to
 * it in drawing order; the reward popup and the splash get canvases of their own. Each builder
 * writes its handles into one shared MenuUi, and some later builders read what buildMain put
 * there. Presses reach the game through bindings that give a target object, a component type and a
 * call as text, while plain listeners only switch objects on or off. The panels start hidden,
 * except the main one.
 */
#include "content/menu_ui.h"
#include "content/hud_palette.h"

#include <algorithm>
#include <cstdio>

#include "content/settings_pages.h"
#include "content/touch_controls.h"
#include "content/ui_parts.h"
#include "engine/ui/builders.h"
#include "engine/ui/scroll_view.h"
#include "game/ads/RewardedAdTimer.h"
#include "game/menu/MM_Setting.h"
#include "game/menu/Splash.h"
#include "game/mission/AllMissionInfo.h"

namespace content {

using gw::Object;
using gw::World;
using gw::ui::Align;
using gw::ui::Button;
using gw::ui::Image;
using gw::ui::ImageStyle;
using gw::ui::PanelEffect;
using gw::ui::Place;
using gw::ui::Text;
using gw::ui::UiPanelAnim;

using namespace ui_parts;

namespace {

// Component type names as the bindings spell them. They are plain text, so a type that is renamed
// must be changed here too; the C++ compiler will not notice a mismatch.
constexpr const char* kManager = "MM_manager";
constexpr const char* kNav = "MM_Animation";
constexpr const char* kLoader = "Loading";
constexpr const char* kSettings = "MM_Setting";
constexpr const char* kPopup = "RewardedAdTimer";

constexpr glm::vec4 kAdBlue{0.16f, 0.30f, 0.50f, 0.95f};
constexpr glm::vec4 kAdEdge{0.55f, 0.82f, 1.0f, 0.9f};

// Blood is the strong red of PLAY, QUIT, CLOSE and the settings' BACK. Ad is the blue of the
// buttons that start an ad and of the armory's way to the store. Dark is the default.
enum class Look { Blood, Dark, Ad };

// Makes a standard button and then recolours it by look. A fontSize of 0 keeps the size that
// makeButton chose; a positive one is set on the child named "Text".
Button& button(Object& parent, std::string name, std::string text, const Place& p, Look look = Look::Dark,
               float fontSize = 0.0f) {
  Button& b = gw::ui::makeButton(parent, std::move(name), std::move(text), p);
  // Dereferenced without a test, so this relies on makeButton putting an Image on the button's own
  // object.
  Image& img = *b.object().getComponent<Image>();
  img.cornerRadius = 4.0f;
  switch (look) {
    case Look::Blood:
      img.color = {0.66f, 0.05f, 0.06f, 0.96f};
      img.outlineColor = {1.0f, 0.35f, 0.30f, 0.9f};
      break;
    case Look::Dark:
      img.color = kGlass;
      img.outlineColor = hud::panelEdge;
      break;
    case Look::Ad:
      img.color = kAdBlue;
      img.outlineColor = kAdEdge;
      break;
  }
  if (fontSize > 0.0f)
    if (auto* t = b.object().findChild("Text")) t->getComponent<Text>()->fontSize = fontSize;
  return b;
}

// Adds a binding and does not replace earlier ones, so calling it twice makes one press reach two
// components, as the ARMORY button does.
void wire(Button& b, Object& target, const char* type, std::string_view call) {
  b.addBinding(target, type, call);
}

// The listener keeps a copy of the handle and looks the object up at the moment of the press. When
// the handle gives null, the press does nothing.
void showOnClick(Button& b, const gw::ObjectRef& o, bool on) {
  b.addListener([o, on] {
    if (Object* obj = o.get()) obj->setActive(on);
  });
}

gw::Ref<Text> ref(Text& t) { return gw::Ref<Text>(&t); }

// A panel that the navigation moves: it fills the screen, slides in and fades out, and starts
// switched off.
Object& panel(Object& canvas, std::string name, gw::Ref<UiPanelAnim>& handle,
              PanelEffect in = PanelEffect::SlideFromRight) {
  Object& o = group(canvas, std::move(name));
  auto& anim = o.addComponent<UiPanelAnim>();
  anim.entrance = {in, 0.3f};
  anim.exit = {PanelEffect::Fade, 0.2f};
  // The entrance is left to the navigation, which gets this animation through the handle
  // parameter.
  anim.autoEntrance = false;
  handle = gw::Ref<UiPanelAnim>(&anim);
  o.setActive(false);
  return o;
}

// The dim layer behind a panel and its title band at the top, both off until the panel opens.
gw::ObjectRef backdrop(Object& canvas, std::string name) {
  Object& o = group(canvas, std::move(name));
  Image& img = o.addComponent<Image>();
  img.color = {0.0f, 0.0f, 0.0f, 0.55f};
  // The dim layer must not catch presses; it is only there to be seen.
  img.raycastTarget = false;
  gw::ui::makeImage(o, "Vignette", gw::ui::fill(), {0.45f, 0.0f, 0.0f, 0.55f}, "vignette");
  o.setActive(false);
  return o.ref();
}

gw::ObjectRef titleBand(Object& canvas, std::string name, std::string text) {
  Object& o = group(canvas, std::move(name), centred({0.5f, 0.0f}, {0.0f, 52.0f}, {440.0f, 76.0f}));
  Image& band = o.addComponent<Image>();
  band.style = ImageStyle::Rounded;
  band.cornerRadius = 4.0f;
  band.color = hud::bloodDark;
  band.outlineColor = hud::blood;
  band.outlineWidth = 2.0f;
  // The band is drawn over the panels, so it has to let presses through to them.
  band.raycastTarget = false;
  label(o, "Text", std::move(text), gw::ui::fill(4.0f), 42.0f);
  o.setActive(false);
  return o.ref();
}

// A total on a plate: a sign or coin on the left, the number on the right.
Text& total(Object& parent, std::string name, const Place& p, const char* sign, glm::vec4 signColor,
            gw::Ref<UiPanelAnim>* pulse = nullptr) {
  Object& o = plate(parent, name, p);
  // Compared as a string_view because == on two const char pointers would compare addresses, not
  // characters.
  if (std::string_view(sign) == "*") {
    // Medals: a gold coin, as on the mission screens.
    const float d = p.size.y * 0.5f;
    // The corner radius is half the side, which turns the square into a disc. On a plate 58 high
    // the coin is 29 across with a radius of 14.5.
    Image& coin = gw::ui::makeImage(o, "Medal Icon", gw::ui::at({0, 0.5f}, {14, 0}, {d, d}), signColor);
    coin.style = ImageStyle::Rounded;
    coin.cornerRadius = d * 0.5f;
    coin.outlineColor = {0.55f, 0.35f, 0.05f, 1};
    coin.outlineWidth = 3.0f;
  } else {
    label(o, "Sign", sign, gw::ui::at({0, 0.5f}, {12, 0}, {44, p.size.y - 8}), p.size.y * 0.5f, signColor,
          Align::Left);
  }
  // The text stretches with the plate, 60 narrower and ending 14 from its right edge, which leaves
  // room for the sign. On a plate 210 wide it is 150 wide. Its object is named from the plate's,
  // so "Cash" gives "TxtCash".
  Text& t = label(o, "Txt" + name, "0", {{0, 0}, {1, 1}, {1, 0.5f}, {-14, 0}, {-60, 0}}, p.size.y * 0.56f,
                  hud::white, Align::Right);
  // Only totals whose caller passes a handle get the pop. The animation neither starts by itself
  // nor switches the plate off when it ends, so the number stays on screen between pops.
  if (pulse) {
    auto& a = o.addComponent<UiPanelAnim>();
    a.entrance = {PanelEffect::Pop, 0.18f};
    a.autoEntrance = false;
    a.deactivateOnExit = false;
    *pulse = gw::Ref<UiPanelAnim>(&a);
  }
  return t;
}

// Binds op on the navigation and, when fire is set, also switches the embers back on. The mission
// list and the shop pass an empty handle, since PLAY and ARMORY do not switch the embers off.
Button& backButton(Object& parent, Object& manager, const char* op, const gw::ObjectRef& fire) {
  Button& b = button(parent, "Back", "< BACK", gw::ui::at({0, 0}, {28, 22}, {170, 62}), Look::Dark, 26.0f);
  wire(b, manager, kNav, op);
  // Tested now, while building, and not at the press. The handle must already be filled in, which
  // is why buildMain comes before the other panels.
  if (fire) showOnClick(b, fire, true);
  return b;
}

// A "Background" child shown while its toggle is off.
gw::ui::Toggle& settingToggle(Object& parent, std::string name, std::string text, const Place& p) {
  // The toggle is created on and its OFF plate hidden, so the two agree from the start.
  gw::ui::Toggle& t = gw::ui::makeToggle(parent, std::move(name), std::move(text), p, true);
  Image& off =
      gw::ui::makeImage(t.object(), "Background", gw::ui::at({1, 0.5f}, {0, 0}, {84, 40}), hud::bloodDark);
  off.style = ImageStyle::Rounded;
  off.cornerRadius = 4.0f;
  label(off.object(), "Text", "OFF", gw::ui::fill(), 20.0f, hud::muted);
  off.object().setActive(false);
  return t;
}

// Pads with a zero up to two digits and lets longer numbers grow: 7 gives "07", 12 gives "12" and
// 123 gives "123". The buffer has room for any 32-bit int with its sign and terminator.
std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// ---------------------------------------------------------------------------------------------

void buildMain(Object& canvas, Object& manager, MenuUi& ui, const std::string& shareBody) {
  Object& main = panel(canvas, "MainMenu", ui.mainMenu, PanelEffect::Fade);
  main.setActive(true);  // the navigation plays its entrance on its first frame

  // Embers under the title: the main panel's fire.
  Object& fire = group(main, "Fire", gw::ui::at({0, 0}, {-60, -40}, {700, 260}));
  Image& glow = fire.addComponent<Image>();
  glow.sprite = "glow";
  glow.color = {1.0f, 0.32f, 0.08f, 0.55f};
  glow.raycastTarget = false;
  auto& pulse = fire.addComponent<UiPulse>();
  pulse.low = 0.35f;
  pulse.high = 0.6f;
  pulse.period = 2.6f;
  // Has to be stored before the buttons below are made, because showOnClick copies the handle as
  // it is at that time.
  ui.fire = fire.ref();

  label(main, "Title", "GRAVEWICK", gw::ui::at({0, 0}, {40, 26}, {560, 84}), 78.0f, {0.86f, 0.10f, 0.09f, 1},
        Align::Left);
  label(main, "Tagline", "THE DEAD WALK TONIGHT", gw::ui::at({0, 0}, {46, 108}, {520, 32}), 24.0f, hud::muted,
        Align::Left);

  ui.menuCash = ref(total(main, "Cash", gw::ui::at({1, 0}, {-24, 24}, {210, 58}), "$", kGold));
  ui.menuMedal = ref(total(main, "Medal", gw::ui::at({1, 0}, {-250, 24}, {210, 58}), "*", kGold));
  // The text in brackets is the argument handed to the method, here the kind of reward.
  wire(button(main, "Free Cash", "+$15 FREE (AD)", gw::ui::at({1, 0}, {-24, 92}, {210, 46}), Look::Ad, 19.0f),
       manager, kManager, "LoadRewardedAd(CASH)");

  // The right-hand column: play first and biggest.
  auto column = [](float y, float h) { return gw::ui::at({1, 0.5f}, {-40, y}, {400, h}); };
  // Offsets are from the middle of the right edge. PLAY is 108 high around -140 and so ends at
  // -86; ARMORY is 80 high around -16 and starts at -56. Changing a height means shifting the
  // buttons below it.
  Button& play = button(main, "Play", "PLAY", column(-140, 108), Look::Blood, 54.0f);
  wire(play, manager, kNav, "MenuToLevelSelection");
  Button& armory = button(main, "Armory", "ARMORY", column(-16, 80), Look::Dark, 34.0f);
  // One press does two jobs: the manager handles its part of entering the shop, and the navigation
  // moves the panels.
  wire(armory, manager, kManager, "MenutoShop");
  wire(armory, manager, kNav, "MenuToShop");
  Button& quests = button(main, "Quests", "QUESTS", column(78, 80), Look::Dark, 34.0f);
  wire(quests, manager, kNav, "MenuToQuest");
  // The embers go out when the player leaves for the quests, and the quest panel's back button,
  // given the same handle, lights them again. STORE and SCORE work in the same pair.
  showOnClick(quests, ui.fire, false);
  Button& store = button(main, "Store", "STORE", column(172, 80), Look::Dark, 34.0f);
  wire(store, manager, kNav, "MenuToStore");
  showOnClick(store, ui.fire, false);
  // SCORE and SETTINGS share one row of the column. Two widths of 194 and a gap of 12 make the
  // column's 400.
  Button& score =
      button(main, "Score", "SCORE", gw::ui::at({1, 0.5f}, {-246, 262}, {194, 68}), Look::Dark, 28.0f);
  wire(score, manager, kManager, "MenuToScore");
  wire(score, manager, kNav, "MenuToScore");
  showOnClick(score, ui.fire, false);
  Button& settings =
      button(main, "Settings", "SETTINGS", gw::ui::at({1, 0.5f}, {-40, 262}, {194, 68}), Look::Dark, 26.0f);
  wire(settings, manager, kNav, "MenuToSetting");
  showOnClick(settings, ui.fire, false);

  // Bottom left: the links.
  Object& links = group(main, "Links", gw::ui::at({0, 1}, {36, -28}, {540, 60}));
  wire(button(links, "Rate", "RATE US", gw::ui::at({0, 0}, {0, 0}, {170, 60}), Look::Dark, 22.0f), manager,
       kManager, "openurl");
  wire(button(links, "More Games", "MORE GAMES", gw::ui::at({0, 0}, {184, 0}, {170, 60}), Look::Dark, 22.0f),
       manager, kManager, "MoreGames");
  Button& share = button(links, "Share", "SHARE", gw::ui::at({0, 0}, {368, 0}, {170, 60}), Look::Dark, 22.0f);
  // The configured text is put between the brackets as the call's argument, so it is fixed when
  // the button is built.
  share.addBinding(manager, kManager, "ShareLink(" + shareBody + ")");

  // First run: point at the play button.
  Object& tip = plate(main, "Tutorial", gw::ui::at({1, 0.5f}, {-460, -140}, {330, 108}));
  tip.getComponent<Image>()->outlineColor = kGold;
  label(tip, "Text", "NEW HERE?\nTAP PLAY TO PICK\nYOUR FIRST MISSION  >>", gw::ui::fill(8.0f), 21.0f,
        hud::white);
  // Stays hidden until something switches it on through ui.tutorialMenu, which ends up in the
  // manager's OBTutorial.
  tip.setActive(false);
  ui.tutorialMenu = tip.ref();
}

// Makes one entry per mission, with the name and task left blank, no stars and the lock cover on.
// The entries are handed out through ui.entries to be filled in later, so missions is needed here
// only for its count.
void buildLevelSelection(Object& canvas, Object& manager, MenuUi& ui, const AllMissionInfo& missions) {
  Object& list = panel(canvas, "LevelSelection", ui.levelSelection);
  backButton(list, manager, "LevelSelectionToMenu", {});
  // The view stretches with the screen's height and is 136 shorter than it: 112 at the top for the
  // title and the back button, and 24 at the bottom.
  Object& view = group(list, "Missions", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {0, 112}, {1060, -136}});
  // Swallows presses between the entries, so a drag anywhere on the list scrolls it.
  view.addComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
  view.addComponent<gw::ui::ScrollView>();
  Object& content = group(view, "Content", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0}});
  const int n = static_cast<int>(missions.count());
  constexpr float kStep = 124.0f, kHeight = 112.0f;
  // The content must be as tall as all its entries, or the last ones could not be scrolled into
  // view. Ten missions give 1240. Each step of 124 holds an entry of 112 and a gap of 12.
  content.getComponent<gw::ui::UiRect>()->sizeDelta.y = kStep * float(n);
  for (int i = 0; i < n; ++i) {
    // Missions count from 1 while the loop and ui.entries count from 0. The first entry is
    // "Level1", calls OpenLevel(1) and LoadLevel(1), and holds "Slider1".
    const int mission = i + 1;
    Button& entry = button(content, "Level" + std::to_string(mission), "",
                           {{0, 0}, {1, 0}, {0.5f, 0}, {0, kStep * float(i)}, {-20, kHeight}}, Look::Dark);
    // Both calls carry the same number, one to the manager and one to the loader on the same
    // object.
    wire(entry, manager, kManager, "OpenLevel(" + std::to_string(mission) + ")");
    wire(entry, manager, kLoader, "LoadLevel(" + std::to_string(mission) + ")");
    Object& e = entry.object();
    Image& badge = gw::ui::makeImage(e, "Number", gw::ui::at({0, 0.5f}, {14, 0}, {84, 84}), hud::blood);
    badge.style = ImageStyle::Rounded;
    badge.cornerRadius = 4.0f;
    label(badge.object(), "Text", twoDigits(mission), gw::ui::fill(), 40.0f);
    label(e, "LevelName", "", gw::ui::at({0, 0}, {118, 14}, {560, 44}), 32.0f, hud::white, Align::Left);
    label(e, "TargetTask", "", gw::ui::at({0, 0}, {118, 62}, {620, 34}), 21.0f, hud::muted, Align::Left);
    gw::ui::makeImage(e, "Stars", gw::ui::at({1, 0.5f}, {-24, 0}, {186, 60}), kGold, "stars0");
    // The bar is 236 narrower than the entry and centred, so 118 is left on each side and it
    // starts in line with the mission's name at 118. It only shows a value from 0 to 1, and it
    // stays hidden until switched on.
    gw::ui::Slider& bar =
        gw::ui::makeSlider(e, "Slider" + std::to_string(mission),
                           {{0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-236, 12}}, 0.0f, 1.0f, 0.0f);
    bar.interactable = false;
    bar.object().setActive(false);
    // Added after the other children so that it lies over them, and left switched on, so an entry
    // is locked until this object is switched off.
    Object& lock = group(e, "Lock");
    Image& shade = lock.addComponent<Image>();
    shade.style = ImageStyle::Rounded;
    shade.cornerRadius = 4.0f;
    shade.color = {0.02f, 0.02f, 0.03f, 0.78f};
    // The cover takes the press so a locked entry does nothing.
    lock.addComponent<Button>().interactable = false;
    label(lock, "Text", "LOCKED", gw::ui::at({1, 0.5f}, {-232, 0}, {200, 50}), 28.0f, {0.85f, 0.2f, 0.18f, 1},
          Align::Right);
    ui.entries.push_back(e.ref());
  }
  // The index is the number of stars, so the order matters. Index 0 is also the sprite each entry
  // starts with.
  ui.stars = {"stars0", "stars1", "stars2", "stars3"};
}

// Puts the MM_Setting component on the panel and fills in its handles. The panel is then left
// switched on but hidden, unlike the others, which wait switched off.
void buildSettings(Object& canvas, Object& manager, MenuUi& ui, gw::Ref<gw::audio::AudioSource> music,
                   Object& sounds) {
  Object& root = panel(canvas, "Setting", ui.setting, PanelEffect::Pop);
  Object& box = gw::ui::makePanel(root, "Panel", centred({0.5f, 0.5f}, {0, 10}, kSettingsBoxSize));
  box.getComponent<Image>()->cornerRadius = 4.0f;
  box.getComponent<Image>()->color.w = 0.96f;
  box.getComponent<Image>()->outlineWidth = 3.0f;
  Image& band = gw::ui::makeImage(box, "Band", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 76}}, hud::bloodDark);
  band.style = ImageStyle::Rounded;
  band.cornerRadius = 4.0f;
  label(box, "Title", "SETTINGS", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 60}}, 44.0f);
  auto& s = root.addComponent<MM_Setting>();
  // The callback adds the menu's own controls to a page and stores them in s. The captured
  // reference is to the component on root, not to a local of this function.
  buildSettingsPages(box, kSettingsBoxSize, root, SettingsPanel::Menu, [&s](SettingsPageContext& ctx) {
    Object& page = ctx.page;
    auto row = [](int col, int line) {
      return gw::ui::at({0, 0}, {30.0f + 370.0f * float(col), 12.0f + 76.0f * float(line)}, {300, 50});
    };
    s.sound = gw::Ref<gw::ui::Toggle>(&settingToggle(page, "Sound", "SOUND", row(0, 0)));
    s.music = gw::Ref<gw::ui::Toggle>(&settingToggle(page, "Music", "MUSIC", row(1, 0)));
    s.quality = gw::Ref<gw::ui::Toggle>(&settingToggle(page, "Quality", "LOW GRAPHICS", row(0, 1)));
    s.auto_shoot = gw::Ref<gw::ui::Toggle>(&settingToggle(page, "AutoShoot", "AUTO FIRE", row(1, 1)));
    label(page, "Sensitivity Label", "LOOK SENSITIVITY", gw::ui::at({0, 0}, {30, 176}, {640, 34}), 24.0f,
          hud::muted, Align::Left);
    s.sensitivity = gw::Ref<gw::ui::Slider>(
        &gw::ui::makeSlider(page, "Sensitivity", gw::ui::at({0, 0}, {30, 220}, {680, 40}), 0.1f, 3.0f, 1.0f));
  });
  s.bbmusic = std::move(music);
  // The parent of the sources and not a single one, so the settings can switch them together.
  s.OBSound = sounds.ref();
  Button& back = button(box, "Back", "BACK", centred({0.5f, 1}, {0, -58}, {240, 78}), Look::Blood, 30.0f);
  wire(back, manager, kNav, "SettingToMenu");
  ui.settings = gw::Ref<MM_Setting>(&s);
  // The panel stays switched on, hidden, so the settings load on the menu's first frame.
  UiPanelAnim& anim = *ui.setting.get();
  // Must be cleared before the exit is played. Otherwise finishing the exit would switch the panel
  // off again, and the settings would not load on the first frame. playOut with finish straight
  // after it takes the panel to the end of its fade, so it is not seen at startup.
  anim.deactivateOnExit = false;
  root.setActive(true);
  anim.playOut(true);
  anim.finish();
}

void buildScore(Object& canvas, Object& manager, MenuUi& ui) {
  Object& root = panel(canvas, "Score", ui.score, PanelEffect::Pop);
  backButton(root, manager, "ScoreToMenu", ui.fire);
  Object& box = gw::ui::makePanel(root, "Panel", centred({0.5f, 0.5f}, {0, 40}, {760, 500}));
  box.getComponent<Image>()->cornerRadius = 4.0f;
  box.getComponent<Image>()->color.w = 0.96f;
  // Adds a caption on the left and returns the number on the right, which is the part that
  // changes. Lines are 90 apart from y = 30, so the fifth starts at 390 and ends at 450, inside
  // the box of 500.
  auto line = [&](int i, const char* name, const char* text) -> Text& {
    const float y = 30.0f + 90.0f * float(i);
    label(box, std::string(name) + " Label", text, gw::ui::at({0, 0}, {60, y}, {400, 60}), 30.0f, hud::muted,
          Align::Left);
    return label(box, name, "0", gw::ui::at({1, 0}, {-60, y}, {260, 60}), 44.0f, hud::white, Align::Right);
  };
  ui.scoreKill = ref(line(0, "TxtKill", "ZOMBIES KILLED"));
  ui.scoreHeadshot = ref(line(1, "TxtHeadshot", "HEAD SHOTS"));
  ui.scoreTime = ref(line(2, "TxtTotalTime", "TIME PLAYED"));
  ui.scoreMedal = ref(line(3, "TxtMedal", "MEDALS"));
  ui.scoreCash = ref(line(4, "TxtCash", "CASH"));
}

void buildStore(Object& canvas, Object& manager, MenuUi& ui) {
  Object& root = panel(canvas, "Store", ui.store);
  backButton(root, manager, "StoreToMenu", ui.fire);
  // Totals under the title bar, clear of the title on a 4:3 screen.
  ui.storeCash = ref(total(root, "Cash", gw::ui::at({1, 0}, {-24, 104}, {210, 58}), "$", kGold));
  ui.storeMedal = ref(total(root, "Medal", gw::ui::at({1, 0}, {-250, 104}, {210, 58}), "*", kGold));
  Object& offers = group(root, "Offers", centred({0.5f, 0.5f}, {0, 70}, {1000, 420}));
  // Lays the cards out two to a row: i % 2 picks the column and i / 2 the row. Offer 3 goes to x =
  // 510 and y = 214. With cards of 490 by 196 this leaves gaps of 20 and 18 and fills the group's
  // width of 1000.
  auto offer = [&](int i, const char* name, const char* head, const char* body, const char* call) {
    Object& card =
        plate(offers, name, gw::ui::at({0, 0}, {float(i % 2) * 510.0f, float(i / 2) * 214.0f}, {490, 196}));
    label(card, "Head", head, gw::ui::at({0, 0}, {24, 18}, {440, 48}), 34.0f, kGold, Align::Left);
    label(card, "Body", body, gw::ui::at({0, 0}, {24, 70}, {440, 34}), 22.0f, hud::muted, Align::Left);
    wire(button(card, "Watch", "WATCH AD", gw::ui::at({1, 1}, {-20, -18}, {220, 62}), Look::Ad, 24.0f),
         manager, kManager, call);
  };
  // The heading's amount is only text, and the call passes just the kind of reward. If the amount
  // given changes, this text and the "+$15 FREE (AD)" button on the main panel have to follow.
  offer(0, "Cash Offer", "+$15 CASH", "A short video for free cash", "LoadRewardedAd(CASH)");
  offer(1, "Medal Offer", "+3 MEDALS", "Medals buy the best guns", "LoadRewardedAd(MEDAL)");
  offer(2, "Grenade Offer", "+1 GRENADE", "For the crowds at the gate", "LoadRewardedAd(GRENADE)");
  offer(3, "Armor Offer", "+1 ARMOR", "A shield for the worst nights", "LoadRewardedAd(ARMOR)");
}

void buildQuest(Object& canvas, Object& manager, MenuUi& ui) {
  Object& root = panel(canvas, "Quest", ui.quest);
  backButton(root, manager, "QuestToMenu", ui.fire);
  // The manager gets the panel's object, while the navigation gets its animation through ui.quest.
  ui.questObject = root.ref();
  // Totals run from the right edge to the left, 190 apart and 178 wide, which leaves gaps of 12.
  // at(1) sits at -214.
  auto at = [](int i) { return gw::ui::at({1, 0}, {-24.0f - 190.0f * float(i), 104.0f}, {178, 58}); };
  ui.questCash = ref(total(root, "Cash", at(0), "$", kGold));
  // The medal total is the only one here that can pop, through the handle the navigation knows as
  // QuestMedal.
  ui.questMedalText = ref(total(root, "Medal", at(1), "*", kGold, &ui.questMedal));
  ui.questGarnade = ref(total(root, "Garnade", at(2), "G", hud::muted));
  ui.questArmor = ref(total(root, "Armor", at(3), "A", hud::muted));
  Object& ready = plate(root, "Ready", gw::ui::at({0, 0}, {28, 104}, {230, 58}));
  label(ready, "Label", "READY", gw::ui::at({0, 0.5f}, {12, 0}, {100, 50}), 22.0f, hud::muted, Align::Left);
  ui.totalQuest = ref(label(ready, "TextTotalQuest", "00", gw::ui::at({1, 0.5f}, {-14, 0}, {100, 50}), 32.0f,
                            hud::white, Align::Right));
  // The quest list fills this area.
  group(root, "List", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {0, 180}, {1060, -204}});
}

void buildShop(Object& canvas, Object& manager, MenuUi& ui) {
  Object& root = panel(canvas, "Shop", ui.shop);
  Button& back = backButton(root, manager, "ShopToMenu", {});
  // backButton has already bound ShopToMenu, so the button is cleared and bound afresh, with the
  // manager's call added ahead of the navigation's.
  back.removeAllListeners();
  wire(back, manager, kManager, "ShoptoMenu");
  wire(back, manager, kNav, "ShopToMenu");
  auto at = [](int i) { return gw::ui::at({1, 0}, {-24.0f - 190.0f * float(i), 104.0f}, {178, 58}); };
  // Cash and medals get a pop handle here; the grenade and armor totals do not.
  ui.shopCashText = ref(total(root, "Cash", at(0), "$", kGold, &ui.shopCash));
  ui.shopMedalText = ref(total(root, "Medal", at(1), "*", kGold, &ui.shopMedal));
  ui.shopGarnade = ref(total(root, "Garnade", at(2), "G", hud::muted));
  ui.shopArmor = ref(total(root, "Armor", at(3), "A", hud::muted));
  Button& store =
      button(root, "To Store", "STORE", gw::ui::at({0, 0}, {28, 102}, {170, 62}), Look::Ad, 26.0f);
  // As with BACK, the manager is told as well as the navigation, because both have a part in
  // leaving the shop.
  wire(store, manager, kManager, "ShoptoStores");
  wire(store, manager, kNav, "ShopToStore");
  // The armory's guns and items fill this area.
  group(root, "Armory", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {0, 180}, {1060, -204}});
  Object& tip = plate(root, "Tutorial", centred({0.5f, 1}, {0, -70}, {620, 80}));
  tip.getComponent<Image>()->outlineColor = kGold;
  label(tip, "Text", "YOUR FIRST TWO GUNS ARE FREE: PICK THEM UP", gw::ui::fill(8.0f), 22.0f);
  tip.setActive(false);
  ui.tutorialShop = tip.ref();
}

// Builds a question over the whole menu. QUIT goes to the manager, while STAY only hides the
// window with a listener and needs no game code. Unlike the panels' backdrops, the dim layer keeps
// catching presses, so the menu beneath cannot be used while the window is open.
void buildExit(Object& canvas, Object& manager, MenuUi& ui) {
  Object& s = group(canvas, "Exit_window");
  Image& dim = s.addComponent<Image>();
  dim.color = kDim;
  Object& box = gw::ui::makePanel(s, "Panel", centred({0.5f, 0.5f}, {0, 0}, {640, 300}));
  box.getComponent<Image>()->cornerRadius = 4.0f;
  box.getComponent<Image>()->outlineWidth = 3.0f;
  label(box, "Title", "LEAVE GRAVEWICK?", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 34}, {0, 60}}, 42.0f);
  label(box, "Body", "The dead will still be here tomorrow.", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 40}},
        24.0f, hud::muted);
  wire(button(box, "Yes", "QUIT", centred({0.5f, 1}, {-130, -64}, {220, 80}), Look::Blood, 30.0f), manager,
       kManager, "exitGame");
  Button& no = button(box, "No", "STAY", centred({0.5f, 1}, {130, -64}, {220, 80}), Look::Dark, 30.0f);
  showOnClick(no, s.ref(), false);
  s.setActive(false);
  ui.exitWindow = s.ref();
}

// The timer sits on the holder and only the panel below it is switched off, so the component stays
// active while the popup is hidden. The canvas order of 20 puts it over the menu at 0 and under
// the splash at 40.
void buildPopup(World& w, MenuUi& ui) {
  Object& canvas = gw::ui::makeCanvas(w, "Popup Canvas", 20);
  Object& holder = group(canvas, "RewardedAd");
  auto& timer = holder.addComponent<RewardedAdTimer>();
  ui.rewardedAd = gw::Ref<RewardedAdTimer>(&timer);
  Object& s = group(holder, "Rewarded Panel");
  s.addComponent<Image>().color = kDim;
  Object& box = gw::ui::makePanel(s, "Panel", centred({0.5f, 0.5f}, {0, 0}, {860, 330}));
  box.getComponent<Image>()->cornerRadius = 4.0f;
  box.getComponent<Image>()->outlineWidth = 3.0f;
  label(box, "Title", "FREE REWARD", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 60}}, 44.0f);
  Text& msg = label(box, "Message", "", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 10}, {-40, -150}}, 26.0f);
  Button& close = button(box, "Close", "CLOSE", centred({0.5f, 1}, {0, -56}, {220, 72}), Look::Blood, 26.0f);
  // Bound to the holder and not to the manager, because that is where the RewardedAdTimer is.
  close.addBinding(holder, kPopup, "ClosePopup");
  timer.messageText = ref(msg);
  timer.closeButton = close.object().ref();
  timer.rewardedPanel = s.ref();
  s.setActive(false);
}

void buildSplash(World& w, MenuUi& ui) {
  Object& canvas = gw::ui::makeCanvas(w, "Splash Canvas", 40);
  Object& s = group(canvas, "Splash");
  Image& bg = s.addComponent<Image>();
  bg.color = {0.01f, 0.01f, 0.02f, 1.0f};
  gw::ui::makeImage(s, "Vignette", gw::ui::fill(), {0.5f, 0.0f, 0.0f, 0.7f}, "vignette");
  gw::ui::makeImage(s, "Glow", centred({0.5f, 0.5f}, {0, -40}, {900, 360}), {0.8f, 0.08f, 0.05f, 0.35f},
                    "glow");
  label(s, "Title", "GRAVEWICK", centred({0.5f, 0.5f}, {0, -60}, {900, 130}), 110.0f,
        {0.86f, 0.10f, 0.09f, 1});
  label(s, "Tagline", "A NIGHT WITH THE DEAD", centred({0.5f, 0.5f}, {0, 30}, {900, 40}), 28.0f, hud::muted);
  // Runs from 0 to 100, so its value reads directly as the percentage shown below it. It is a
  // display only and cannot be dragged.
  gw::ui::Slider& bar =
      gw::ui::makeSlider(s, "Slider", centred({0.5f, 1}, {0, -110}, {640, 18}), 0.0f, 100.0f, 0.0f, true);
  bar.interactable = false;
  Text& pct = label(s, "Percentage", "0%", centred({0.5f, 1}, {0, -66}, {300, 44}), 30.0f);
  auto& splash = s.addComponent<Splash>();
  splash.slider = gw::Ref<gw::ui::Slider>(&bar);
  splash.percentageTxt = ref(pct);
  // The Splash component is on this same object, so it is switched off along with the picture
  // until the manager's splash handle is used to show it.
  s.setActive(false);
  ui.splash = gw::Ref<Splash>(&splash);
}

}  // namespace

// The order of the calls counts twice. Later children are drawn over earlier ones, and buildMain
// has to run before the score, store and quest panels because they copy ui.fire for their back
// buttons. The manager object is only used as the target of bindings; its fields are filled by the
// caller from the returned MenuUi.
MenuUi buildMenuUi(World& world, Object& manager, const AllMissionInfo& missions,
                   const std::string& shareBody, gw::Ref<gw::audio::AudioSource> music, Object& sounds) {
  MenuUi ui;
  Object& canvas = gw::ui::makeCanvas(world, "Menu Canvas", 0);
  ui.menuCanvas = gw::Ref<gw::ui::Canvas>(canvas.getComponent<gw::ui::Canvas>());

  // Backdrops under the panels, titles over them.
  ui.levelBack = backdrop(canvas, "levelBack");
  ui.shopBack = backdrop(canvas, "shopBack");
  ui.storeBack = backdrop(canvas, "storeBack");
  ui.questBack = backdrop(canvas, "questBack");
  ui.scoreBack = backdrop(canvas, "scoreBack");
  ui.settingBack = backdrop(canvas, "settingBack");

  buildMain(canvas, manager, ui, shareBody);
  buildLevelSelection(canvas, manager, ui, missions);
  buildSettings(canvas, manager, ui, std::move(music), sounds);
  buildScore(canvas, manager, ui);
  buildStore(canvas, manager, ui);
  buildQuest(canvas, manager, ui);
  buildShop(canvas, manager, ui);

  ui.levelTitle = titleBand(canvas, "levelTitle", "SELECT MISSION");
  ui.shopTitle = titleBand(canvas, "shopTitle", "ARMORY");
  ui.storeTitle = titleBand(canvas, "storeTitle", "STORE");
  ui.questTitle = titleBand(canvas, "questTitle", "QUESTS");
  ui.scoreTitle = titleBand(canvas, "scoreTitle", "SCORE");
  // Made after the title bands so that the window and its dim layer cover them too.
  buildExit(canvas, manager, ui);
  buildPopup(world, ui);
  buildSplash(world, ui);
  return ui;
}

}  // namespace content
