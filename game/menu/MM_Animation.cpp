/*
 * Moves the menu between its main panel and the others and keeps `status` in step with the panel
 * that shows. The paired XToY methods switch a panel's backdrop and title and hand the two
 * animations and the new status to move(). update() turns a released back key into backKey(),
 * which compares `status` with the literals those methods pass, so both sides must use the same
 * spelling. Leaving or entering the level selection also marks the tutorial as done, which
 * MM_manager::start() looks for.
 */
#include "game/menu/MM_Animation.h"

#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_service.h"
#include "game/menu/MM_manager.h"
#include "kit/actions.h"
#include "state/ControlSettings.h"
#include "state/PrefKeys.h"

namespace {

// An empty or expired reference is skipped, so a scene may leave a backdrop, title or window
// unassigned.
void setActive(const gw::ObjectRef& o, bool on) {
  if (auto* obj = o.get()) obj->setActive(on);
}

// The flag belongs to the world's UI service, not to this object, so it affects panels outside
// this menu too; that is why onDisable() has to restore it.
void setAuto(gw::World& w, bool on) {
  if (auto* ui = w.service<gw::ui::UiService>()) ui->autoAnimation = on;
}

}  // namespace

void MM_Animation::bind(gw::Binder<MM_Animation>& b) {
  b.field("m_Canvas", &MM_Animation::m_Canvas);
  b.field("MainMenu", &MM_Animation::MainMenu);
  b.field("Store", &MM_Animation::Store);
  b.field("Shop", &MM_Animation::Shop);
  b.field("Quest", &MM_Animation::Quest);
  b.field("LevelSelection", &MM_Animation::LevelSelection);
  b.field("Score", &MM_Animation::Score);
  b.field("Setting", &MM_Animation::Setting);
  b.field("QuestMedal", &MM_Animation::QuestMedal);
  b.field("ShopMedal", &MM_Animation::ShopMedal);
  b.field("ShopCash", &MM_Animation::ShopCash);
  b.field("Fire", &MM_Animation::Fire);
  b.field("scoreBack", &MM_Animation::scoreBack);
  b.field("scoreTitle", &MM_Animation::scoreTitle);
  b.field("questBack", &MM_Animation::questBack);
  b.field("questTitle", &MM_Animation::questTitle);
  b.field("storeBack", &MM_Animation::storeBack);
  b.field("storeTitle", &MM_Animation::storeTitle);
  b.field("levelBack", &MM_Animation::levelBack);
  b.field("levelTitle", &MM_Animation::levelTitle);
  b.field("shopBack", &MM_Animation::shopBack);
  b.field("shopTitle", &MM_Animation::shopTitle);
  b.field("settingBack", &MM_Animation::settingBack);
  b.field("Exit_window", &MM_Animation::Exit_window);
  b.field("status", &MM_Animation::status);
  b.op("MenuToLevelSelection", &MM_Animation::MenuToLevelSelection);
  b.op("LevelSelectionToMenu", &MM_Animation::LevelSelectionToMenu);
  b.op("MenuToShop", &MM_Animation::MenuToShop);
  b.op("ShopToMenu", &MM_Animation::ShopToMenu);
  b.op("MenuToScore", &MM_Animation::MenuToScore);
  b.op("ScoreToMenu", &MM_Animation::ScoreToMenu);
  b.op("MenuToStore", &MM_Animation::MenuToStore);
  b.op("StoreToMenu", &MM_Animation::StoreToMenu);
  b.op("MenuToQuest", &MM_Animation::MenuToQuest);
  b.op("QuestToMenu", &MM_Animation::QuestToMenu);
  b.op("MenuToSetting", &MM_Animation::MenuToSetting);
  b.op("SettingToMenu", &MM_Animation::SettingToMenu);
  b.op("ShopToStore", &MM_Animation::ShopToStore);
  b.op("QuestMedalA", &MM_Animation::QuestMedalA);
  b.op("ShopCashA", &MM_Animation::ShopCashA);
  b.op("ShopMedalA", &MM_Animation::ShopMedalA);
  b.op("backKey", &MM_Animation::backKey);
}

void MM_Animation::awake() { setAuto(world(), false); }
// Repeated here because onDisable() turns the flag back on; without it a menu that is disabled and
// enabled again would get the automatic entrances on top of its own moves.
void MM_Animation::onEnable() { setAuto(world(), false); }
void MM_Animation::onDisable() { setAuto(world(), true); }

void MM_Animation::start() {
  if (auto* main = MainMenu.get()) {
    main->object().setActive(true);
    main->playIn(true);
  }
  if (auto* c = m_Canvas.get()) c->SetInputEnabled(true);
  // The menu opens on the main panel, so the backdrops and titles of the other panels start
  // hidden; each MenuTo method shows its own pair again.
  for (auto* o : {&levelBack, &levelTitle, &shopBack, &shopTitle, &storeBack, &storeTitle, &questBack,
                  &questTitle, &scoreBack, &scoreTitle, &settingBack})
    setActive(*o, false);
}

// The status changes even when a handle is empty, and each handle is tested by itself, so a
// missing panel skips its own animation and not the other one's.
void MM_Animation::move(const Handle& in, const Handle& out, const char* newStatus) {
  status = newStatus;
  if (auto* a = in.get()) {
    // The entering panel may be inactive, so it is activated before its entrance is asked for.
    a->object().setActive(true);
    a->playIn(true);
  }
  if (auto* a = out.get()) a->playOut(true);
}

// Writes the key once and leaves an existing value alone. Its presence is what counts: until it
// exists, MM_manager::start() shows the tutorial and sets cash and medals to 100 at each start.
void MM_Animation::markTutorialDone() {
  gw::Prefs& p = gw::prefs();
  if (!p.hasKey(PrefKeys::TutotialComplete)) p.setInt(PrefKeys::TutotialComplete, 1);
}

// Of the panels reached from the main menu, this is the one whose opening ends the tutorial; a
// visit to the shop alone leaves it pending.
void MM_Animation::MenuToLevelSelection() {
  markTutorialDone();
  setActive(levelBack, true);
  setActive(levelTitle, true);
  move(LevelSelection, MainMenu, "Levelselection");
}

void MM_Animation::LevelSelectionToMenu() {
  // Marked on the way back too, which covers a level selection that was not opened through
  // MenuToLevelSelection().
  markTutorialDone();
  move(MainMenu, LevelSelection, "Menu");
  setActive(levelBack, false);
  setActive(levelTitle, false);
}

void MM_Animation::MenuToShop() {
  setActive(shopBack, true);
  setActive(shopTitle, true);
  move(Shop, MainMenu, "Shop");
}

void MM_Animation::ShopToMenu() {
  move(MainMenu, Shop, "Menu");
  setActive(shopBack, false);
  setActive(shopTitle, false);
}

void MM_Animation::MenuToScore() {
  setActive(scoreBack, true);
  setActive(scoreTitle, true);
  move(Score, MainMenu, "Score");
}

void MM_Animation::ScoreToMenu() {
  move(MainMenu, Score, "Menu");
  setActive(scoreBack, false);
  setActive(scoreTitle, false);
}

void MM_Animation::MenuToStore() {
  setActive(storeBack, true);
  setActive(storeTitle, true);
  move(Store, MainMenu, "Store");
}

void MM_Animation::StoreToMenu() {
  move(MainMenu, Store, "Menu");
  setActive(storeBack, false);
  setActive(storeTitle, false);
}

void MM_Animation::MenuToQuest() {
  setActive(questBack, true);
  setActive(questTitle, true);
  move(Quest, MainMenu, "Quest");
}

void MM_Animation::QuestToMenu() {
  move(MainMenu, Quest, "Menu");
  setActive(questBack, false);
  setActive(questTitle, false);
}

void MM_Animation::MenuToSetting() {
  setActive(settingBack, true);
  // This status is written in lower case, unlike the others, and backKey() compares it exactly so.
  move(Setting, MainMenu, "setting");
}

void MM_Animation::SettingToMenu() {
  move(MainMenu, Setting, "Menu");
  setActive(settingBack, false);
}

// The shop's backdrop and title stay, and the status reads "Menu": the back key then offers the exit.
void MM_Animation::ShopToStore() { move(Store, Shop, "Menu"); }

// The totals pulse through playIn(false), where the panel moves pass true to take the children
// along.
void MM_Animation::QuestMedalA() {
  if (auto* a = QuestMedal.get()) a->playIn(false);
}
void MM_Animation::ShopCashA() {
  if (auto* a = ShopCash.get()) a->playIn(false);
}
void MM_Animation::ShopMedalA() {
  if (auto* a = ShopMedal.get()) a->playIn(false);
}

// Each branch runs the same method as the panel's own return move, which sets the status to
// "Menu"; a second press therefore reaches the exit window. A status not listed here makes the key
// do nothing.
void MM_Animation::backKey() {
  if (status == "Menu") {
    setActive(Exit_window, true);
  } else if (status == "Shop") {
    // The manager's part comes along with the panel move: it calls ShoptoStores() and brings the
    // main menu's cash and medal labels up to date.
    if (auto* m = object().getComponent<MM_manager>()) m->ShoptoMenu();
    ShopToMenu();
  } else if (status == "Levelselection") {
    LevelSelectionToMenu();
  } else if (status == "setting") {
    SettingToMenu();
    // Fire is switched on again when leaving the settings, store, score and quest panels; the shop
    // and level selection branches leave it as it is.
    setActive(Fire, true);
  } else if (status == "Store") {
    StoreToMenu();
    setActive(Fire, true);
  } else if (status == "Score") {
    ScoreToMenu();
    setActive(Fire, true);
  } else if (status == "Quest") {
    QuestToMenu();
    setActive(Fire, true);
  }
}

void MM_Animation::update() {
  auto* platform = gw::platform::platformOf(world());
  // A settings page waiting for a key takes Escape (and the press that ended its wait) itself.
  if (platform && platform->actions.released(kit::Action::Back) && !ControlSettings::capturingInput)
    backKey();
}
