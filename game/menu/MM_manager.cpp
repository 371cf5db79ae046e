/*
 * Runs the menu's data side: start() prepares the profile, copies the saved totals into the
 * session fields and fills the mission list and labels. Ad manager events come in between
 * onEnable() and onDisable(); a granted reward goes through OnRewardEventResponse() to one of the
 * AddRewarded methods. Those read the saved total, add to it, write it back and refresh the
 * labels. A total therefore lives in the profile, in PlayerPref and on several labels, and for
 * grenades and armor in a static member as well, and these copies have to be changed together.
 */
#include "game/menu/MM_manager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/ui_rect.h"
#include "game/ads/AdManager.h"
#include "game/ads/RewardedAdTimer.h"
#include "game/menu/Splash.h"
#include "game/mission/AllMissionInfo.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"

namespace {

// Empty references are passed over here and in setText(), so a scene without some panel or label
// still runs the whole of start().
void setActive(const gw::ObjectRef& o, bool on) {
  if (auto* obj = o.get()) obj->setActive(on);
}

void setText(const gw::Ref<gw::ui::Text>& t, const std::string& s) {
  if (auto* text = t.get()) text->text = s;
}

void setNumber(const gw::Ref<gw::ui::Text>& t, int n) { setText(t, std::to_string(n)); }

// Null when the world has no platform service; each caller tests it before use.
gw::platform::System* systemOf(gw::World& w) {
  auto* p = gw::platform::platformOf(w);
  return p ? &p->system : nullptr;
}

}  // namespace

// Reflection ------------------------------------------------------------------------------------

void MM_manager::bind(gw::Binder<MM_manager>& b) {
  b.field("total_level_unlock", &MM_manager::total_level_unlock);
  b.field("uiMaterial", &MM_manager::uiMaterial);
  b.field("splash", &MM_manager::splash);
  b.field("OBMenu", &MM_manager::OBMenu);
  b.field("OBLevelselection", &MM_manager::OBLevelselection);
  b.field("OBWeapon", &MM_manager::OBWeapon);
  b.field("OBQuest", &MM_manager::OBQuest);
  b.field("questObject", &MM_manager::questObject);
  b.field("TextTotalQuest", &MM_manager::TextTotalQuest);
  b.field("OBScore", &MM_manager::OBScore);
  b.field("OBStore", &MM_manager::OBStore);
  b.field("OBTutorial", &MM_manager::OBTutorial);
  b.field("rewardedAd", &MM_manager::rewardedAd);
  b.field("rewardType", &MM_manager::rewardType);
  b.field("GameName", &MM_manager::GameName);
  b.field("counting", &MM_manager::counting);
  b.field("storeDetailsUrl", &MM_manager::storeDetailsUrl);
  b.field("developerPageUrl", &MM_manager::developerPageUrl);

  b.op("exitGame", &MM_manager::exitGame);
  b.op("openurl", &MM_manager::openurl);
  b.op("MoreGames", &MM_manager::MoreGames);
  b.op("ShareLink", &MM_manager::ShareLink);
  b.op("ShowInterStitial", &MM_manager::ShowInterStitial);
  // animation_number() names this operation as a string for the end of a count-up, so the two
  // spellings must match.
  b.op("stopsound", &MM_manager::stopsound);
  b.op("ShoptoMenu", &MM_manager::ShoptoMenu);
  b.op("ShoptoStores", &MM_manager::ShoptoStores);
  b.op("MenutoShop", &MM_manager::MenutoShop);
  b.op("FillLevelSelection", &MM_manager::FillLevelSelection);
  b.op("OpenLevel", &MM_manager::OpenLevel);
  b.op("MenuToScore", &MM_manager::MenuToScore);
  b.op("LoadRewardedAd", &MM_manager::LoadRewardedAd);
  b.op("AddRewardedCash", &MM_manager::AddRewardedCash);
  b.op("AddRewardedMedal", &MM_manager::AddRewardedMedal);
  b.op("AddRewardedGrenade", &MM_manager::AddRewardedGrenade);
  b.op("AddRewardedArmor", &MM_manager::AddRewardedArmor);
  b.op("ShowCallBackErrorMessage", &MM_manager::ShowCallBackErrorMessage);
  b.op("ResetDoler", &MM_manager::ResetDoler);
  b.op("OnRewardEventResponse", &MM_manager::OnRewardEventResponse);
  b.op("OnAdShownEventResponse", &MM_manager::OnAdShownEventResponse);
  b.op("OnAppOpenLoaded", &MM_manager::OnAppOpenLoaded);
  b.op("ArmoryDefaults", &MM_manager::ArmoryDefaults);
  bindShop(b);
  bindQuest(b);
}

namespace {
// The static fields as named fields, so the driver reads them like the others.
template <class T>
void staticField(const char* name, T* value) {
  // The type description is handed out as const, but these entries have to be added to its field
  // table, hence the cast.
  auto& t = const_cast<gw::TypeInfo&>(MM_manager::staticType());
  gw::FieldInfo f;
  // The object pointer is ignored, as a static has one value for all instances. The lambdas keep
  // the address, so `value` must point to something that lives as long as the process.
  f.get = [value](void*) { return gw::detail::toValue(*value); };
  f.set = [value](void*, const gw::Value& v) { return gw::detail::fromValue(*value, v); };
  t.fields[name] = std::move(f);
}
// The lambda runs while the program's static objects are initialised, so the names are registered
// without anyone having to call a setup function.
const bool kStaticFields = [] {
  staticField("Gun_Num", &MM_manager::Gun_Num);
  staticField("isSplashScreen", &MM_manager::isSplashScreen);
  staticField("Ads_fre", &MM_manager::Ads_fre);
  staticField("TotalGrenade", &MM_manager::TotalGrenade);
  staticField("TotalArmor", &MM_manager::TotalArmor);
  return true;
}();
}  // namespace

// Life ----------------------------------------------------------------------------------------

void MM_manager::onEnable() {
  // The ad manager's events are static and do not end with this menu, so each handler added here
  // is removed in onDisable() with the same object and method; one left behind would still be
  // called for a closed menu.
  AdManager::OnRewardEvent.add({this, &MM_manager::OnRewardEventResponse});
  AdManager::OnAdShownEvent.add({this, &MM_manager::OnAdShownEventResponse});
  AdManager::OnAppOpenLoadedEvent.add({this, &MM_manager::OnAppOpenLoaded});
}

void MM_manager::onDisable() {
  AdManager::OnRewardEvent.remove({this, &MM_manager::OnRewardEventResponse});
  AdManager::OnAdShownEvent.remove({this, &MM_manager::OnAdShownEventResponse});
  AdManager::OnAppOpenLoadedEvent.remove({this, &MM_manager::OnAppOpenLoaded});
}

// Sets the volume of the whole audio service, not of one source; a world without that service is
// left as it is.
void MM_manager::setListenerVolume(float v) {
  if (auto* audio = world().service<gw::audio::AudioService>()) audio->setVolume(v);
}

void MM_manager::start() {
  gw::Prefs& p = gw::prefs();
  // 1. A mission may have left time frozen.
  world().setTimeScale(1.0f);
  // 2. The splash once per process, silent; it restores the volume when it ends.
  if (isSplashScreen) {
    // Cleared before anything else can fail or return, so coming back from a mission takes the
    // other branch and restores full volume.
    isSplashScreen = false;
    setListenerVolume(0.0f);
    if (auto* s = splash.get()) s->object().setActive(true);
  } else {
    setListenerVolume(1.0f);
    if (auto* s = splash.get()) s->object().setActive(false);
  }
  // 3. First run: the tutorial and the starting purse (again at every start until it is done).
  if (!p.hasKey(PrefKeys::TutotialComplete)) {
    setActive(OBTutorial.Menu, true);
    setActive(OBTutorial.shop, true);
    // Written to the profile before step 6 reads it, so the starting purse reaches the session
    // totals and labels in this same start.
    p.setInt(PrefKeys::TotalDoller, 100);
    p.setInt(PrefKeys::TotalMedal, 100);
  }
  // 4. The mission list.
  FillLevelSelection();
  // 5. Gun 0 is always owned.
  p.setInt(PrefKeys::IsGunBuyed(0), 1);
  // 6. Totals.
  PlayerPref::TotalDoller = p.getInt(PrefKeys::TotalDoller);
  // These are copies: code that changes a saved total later has to refresh them itself, as the
  // AddRewarded methods do.
  PlayerPref::TotalMedal = p.getInt(PrefKeys::TotalMedal);
  TotalArmor = p.getInt(PrefKeys::TotalArmor);
  TotalGrenade = p.getInt(PrefKeys::TotalGarnade);
  // 7. The armory's defaults.
  ArmoryDefaults();
  // 8. Labels.
  setNumber(OBMenu.TxtCash, PlayerPref::TotalDoller);
  setNumber(OBQuest.TxtCash, PlayerPref::TotalDoller);
  setNumber(OBMenu.TxtMedal, PlayerPref::TotalMedal);
  setNumber(OBQuest.TxtMedal, PlayerPref::TotalMedal);
  // 9. The quest panel's look.
  if (auto* q = questObject.get()) ChangeUiMaterialOfComponents(*q);
  // 10. The chosen guns.
  if (!p.hasKey(PrefKeys::Primary)) {
    p.setInt(PrefKeys::Primary, 0);
    p.setInt(PrefKeys::Secandary, 1);
  }
  PlayerPref::primarygun = p.getInt(PrefKeys::Primary);
  PlayerPref::secondarygun = p.getInt(PrefKeys::Secandary);
}

// Mission list --------------------------------------------------------------------------------

void MM_manager::FillLevelSelection() {
  // Rebuilds the list from the profile and the mission tables. Mission n sits at index n - 1 in
  // the entries, the tables, the star keys and LoadingSlder.
  gw::Prefs& p = gw::prefs();
  LevelSelection& ls = OBLevelselection;
  // Sized to the entries and emptied first, so indices stay aligned: an entry that is missing or
  // has no slider keeps an empty reference, and the loaders then go on without a bar.
  ls.LoadingSlder.assign(ls.LevelSelectionO.size(), {});
  // A new profile starts with one mission open, the entry at index 0.
  if (!p.hasKey(PrefKeys::Total_unlock_levels)) p.setInt(PrefKeys::Total_unlock_levels, 1);
  total_level_unlock = p.getInt(PrefKeys::Total_unlock_levels);
  const AllMissionInfo* tables = ls.info.get();
  // Turns a star count into a picture name. With 4 pictures, counts 0 to 3 pick their own and 7
  // logs a line and takes the picture at index 3; with no pictures the name is empty.
  auto star = [&](int n) -> std::string {
    if (n >= 0 && std::size_t(n) < ls.Star.size()) return ls.Star[std::size_t(n)];
    gw::logLine("MM_manager: no star picture " + std::to_string(n) + "; the last one stands in");
    return ls.Star.empty() ? std::string() : ls.Star.back();
  };
  for (std::size_t i = 0; i < ls.LevelSelectionO.size(); ++i) {
    gw::Object* entry = ls.LevelSelectionO[i].get();
    if (!entry) continue;
    const int index = static_cast<int>(i);
    // An entry beyond the tables keeps the texts it has in the scene.
    if (tables && tables->has(index)) {
      if (auto* o = entry->findChild("LevelName"))
        if (auto* t = o->getComponent<gw::ui::Text>()) t->text = tables->MissionName[i];
      if (auto* o = entry->findChild("TargetTask"))
        if (auto* t = o->getComponent<gw::ui::Text>()) t->text = tables->MissionTask[i];
    }
    // The child's name counts from 1, so the entry at index 0 looks for "Slider1". The bar is
    // remembered here and hidden until its mission is chosen.
    if (auto* o = entry->findChild("Slider" + std::to_string(index + 1))) {
      ls.LoadingSlder[i] = gw::Ref<gw::ui::Slider>(o->getComponent<gw::ui::Slider>());
      o->setActive(false);
    }
    const std::string key = PrefKeys::Star(index);
    // Written for locked entries too, though they show picture 0 until they are unlocked.
    if (!p.hasKey(key)) p.setInt(key, 2);
    gw::Object* lock = entry->findChild("Lock");
    gw::ui::Image* stars = nullptr;
    if (auto* o = entry->findChild("Stars")) stars = o->getComponent<gw::ui::Image>();
    // With total_level_unlock at 3, indices 0, 1 and 2 are open and index 3 is the first locked
    // one.
    if (index < total_level_unlock) {
      if (stars) stars->sprite = star(p.getInt(key));
      if (lock) lock->setActive(false);
    } else {
      if (lock) lock->setActive(true);
      if (stars) stars->sprite = star(0);
    }
  }
}

// Sets the session's mission number and shows the matching bar, but starts no load; that is done
// by Loading::LoadSelectedLevel().
void MM_manager::OpenLevel(int missionno) {
  PlayerPref::LevelNo = missionno;
  PlayerPref::MissionNo = missionno;
  const auto& sliders = OBLevelselection.LoadingSlder;
  // Valid numbers run from 1 to the number of entries. Without the lower test, 0 would lead to
  // index -1, which wraps to a huge value as std::size_t.
  if (missionno < 1 || std::size_t(missionno) > sliders.size()) {
    gw::logLine("MM_manager: no mission entry " + std::to_string(missionno));
    return;
  }
  gw::ui::Slider* bar = sliders[std::size_t(missionno - 1)].get();
  PlayerPref::Menu_Loading = bar ? gw::Ref<gw::Component>(bar) : gw::Ref<gw::Component>();
  if (bar) bar->object().setActive(true);
}

// Panels and links ----------------------------------------------------------------------------

void MM_manager::exitGame() {
  if (auto* s = systemOf(world())) s->requestQuit();
}

void MM_manager::openurl() {
  // The application identifier is appended as it is, so storeDetailsUrl has to end exactly where
  // the identifier belongs.
  const std::string url = storeDetailsUrl + std::string(gw::platform::System::applicationIdentifier());
  auto* s = systemOf(world());
  // A missing system and a refused request end the same way, in a log line; the short circuit
  // keeps the null pointer from being used.
  if (!s || !s->openUrl(url)) gw::logLine("MM_manager: the store page could not be opened; the menu goes on");
}

void MM_manager::MoreGames() {
  auto* s = systemOf(world());
  if (!s || !s->openUrl(developerPageUrl))
    gw::logLine("MM_manager: the page of more games could not be opened; the menu goes on");
}

void MM_manager::ShareLink(const std::string& body) {
  auto* s = systemOf(world());
  if (!s || !s->shareText(GameName, body))
    gw::logLine("MM_manager: nothing here can share; the menu goes on");
}

// Advances a counter that cycles 1, 2, 3, 4 and then 1 again; from 0 it goes to 1.
void MM_manager::ShowInterStitial() { Ads_fre = Ads_fre < 4 ? Ads_fre + 1 : 1; }

// Replaces the material of the images found under the given object, whatever they had before.
// start() uses it for the quest panel and OnAdShownEventResponse() for a whole canvas.
void MM_manager::ChangeUiMaterialOfComponents(gw::Object& parentObject) {
  for (auto* img : parentObject.getComponentsInChildren<gw::ui::Image>()) img->material = uiMaterial;
  // Our texts are drawn with the font and carry no material; nothing more to give them.
}

// Gives the length of a count-up from the size of the change, in either direction. The step per
// unit shrinks as the change grows: 5 takes 0.5 s, 50 and 100 take 1 s each and 1000 takes 2 s.
// The bands do not join smoothly: 10 takes 0.8 s but 11 only 0.55 s.
float MM_manager::countSeconds(int d) {
  d = std::abs(d);
  const float perUnit = d <= 5     ? 0.1f
                        : d <= 10  ? 0.08f
                        : d <= 15  ? 0.05f
                        : d <= 50  ? 0.02f
                        : d <= 100 ? 0.01f
                        : d <= 200 ? 0.005f
                                   : 0.002f;
  return static_cast<float>(d) * perUnit;
}

// `updatefunction` does two jobs: it names the operation that receives the running value, and it
// is the key under which the count-up is kept, so count-ups with different names run side by side.
void MM_manager::animation_number(int from_value, int to_value, const std::string& updatefunction) {
  if (auto* s = counting.get()) s->Play();
  gw::tween::ValueOptions o;
  o.onUpdate = updatefunction;
  // Ends the counting sound when the count-up completes; the sound was started above and is not
  // tied to the tween in another way.
  o.onComplete = "stopsound";
  // A new count-up of the same label replaces the one still running, so the label ends on the
  // latest total (two quick purchases would otherwise end on the older one).
  auto& running = countUps_[updatefunction];
  if (auto* tweens = world().service<gw::tween::TweenService>()) tweens->tweener().stop(running);
  // The new handle goes into the same map slot, so the next call with this name can stop it.
  running = gw::tween::valueTo(*this, static_cast<float>(from_value), static_cast<float>(to_value),
                               countSeconds(to_value - from_value), o);
}

void MM_manager::stopsound() {
  if (auto* s = counting.get()) s->Stop();
}

void MM_manager::ShoptoMenu() {
  // The armory's shown gun model goes with it (set by the armory).
  ShoptoStores();
  // Purchases may have changed the totals while the armory was open, so the main menu's labels are
  // written again from the session values.
  setNumber(OBMenu.TxtCash, PlayerPref::TotalDoller);
  setNumber(OBMenu.TxtMedal, PlayerPref::TotalMedal);
}

void MM_manager::MenutoShop() {}

// Score and rewards -----------------------------------------------------------------------------

std::string MM_manager::playTime(float t) {
  // Whole seconds first, then minutes and seconds: rounding the two parts apart would show 59.6 s
  // as "00:60".
  const long long whole = t > 0.0f ? std::llround(double(t)) : 0;
  // 32 characters hold the longest text a long long can give here, and snprintf is bounded by the
  // buffer size in any case.
  char buf[32];
  // Both parts come from the same rounded number: 59.6 s becomes 60 and prints "01:00". Minutes
  // are not folded into hours, so 6000 s prints "100:00"; zero and negative times print "00:00".
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", whole / 60, whole % 60);
  return buf;
}

// Reads the saved profile and not the session copies, so the panel shows what is stored at the
// moment it opens.
void MM_manager::MenuToScore() {
  gw::Prefs& p = gw::prefs();
  setNumber(OBScore.TxtKill, p.getInt(PrefKeys::TotalEnemiesKillsInAllMissions));
  setNumber(OBScore.TxtHeadshot, p.getInt(PrefKeys::TotalHeadShot));
  setNumber(OBScore.TxtMedal, p.getInt(PrefKeys::TotalMedal));
  setNumber(OBScore.TxtCash, p.getInt(PrefKeys::TotalDoller));
  setText(OBScore.TxtTotalTime, playTime(p.getFloat(PrefKeys::TotalTimePlayed)));
}

void MM_manager::LoadRewardedAd(const std::string& type) {
  // Remembered before the popup loads, because the reward event carries just success or failure;
  // OnRewardEventResponse() learns from this field what to grant.
  rewardType = type;
  if (auto* popup = rewardedAd.get())
    popup->Load();
  else
    gw::logLine("MM_manager: no rewarded-ad popup in the scene");
}

void MM_manager::OnRewardEventResponse(bool response) {
  if (!response) {
    ShowCallBackErrorMessage();
    return;
  }
  // The type is compared in the form rewardTypeUpper() returns, against the PlayerPref constants.
  // A type that matches none of the four grants nothing and shows no message.
  const std::string type = rewardTypeUpper(rewardType);
  if (type == PlayerPref::REWARD_TYPE_CASH)
    AddRewardedCash();
  else if (type == PlayerPref::REWARD_TYPE_MEDAL)
    AddRewardedMedal();
  else if (type == PlayerPref::REWARD_TYPE_GRENADE)
    AddRewardedGrenade();
  else if (type == PlayerPref::REWARD_TYPE_ARMOR)
    AddRewardedArmor();
}

void MM_manager::showReward(const std::string& message) {
  if (auto* popup = rewardedAd.get()) popup->ShowMessage(message);
}

// The same total stands on four panels; writing them together keeps a panel opened later from
// showing an old number.
void MM_manager::writeCash(int cash) {
  for (auto* t : {&OBMenu.TxtCash, &OBQuest.TxtCash, &OBStore.TxtCash, &OBWeapon.TxtTotalDaller})
    setNumber(*t, cash);
}

void MM_manager::writeMedals(int medals) {
  for (auto* t : {&OBMenu.TxtMedal, &OBQuest.TxtMedal, &OBStore.TxtMedal, &OBWeapon.TxtTotalMedal})
    setNumber(*t, medals);
}

void MM_manager::AddRewardedCash() {
  showReward("Congratulations, you are rewarded with cash bonus of 15");
  gw::Prefs& p = gw::prefs();
  // Starts from the saved total, not the session copy: a saved 20 becomes 35 in both.
  // saturatingAdd stands in place of a plain +, whose overflow would be undefined for int.
  PlayerPref::TotalDoller = gw::saturatingAdd(p.getInt(PrefKeys::TotalDoller), 15);
  p.setInt(PrefKeys::TotalDoller, PlayerPref::TotalDoller);
  writeCash(PlayerPref::TotalDoller);
}

void MM_manager::AddRewardedMedal() {
  showReward("Congratulations, you are rewarded with 3 medals");
  gw::Prefs& p = gw::prefs();
  PlayerPref::TotalMedal = gw::saturatingAdd(p.getInt(PrefKeys::TotalMedal), 3);
  p.setInt(PrefKeys::TotalMedal, PlayerPref::TotalMedal);
  writeMedals(PlayerPref::TotalMedal);
}

void MM_manager::AddRewardedGrenade() {
  showReward("Congratulations, you are rewarded with 1 grenade");
  gw::Prefs& p = gw::prefs();
  // The new count goes to three places, the session, the profile and the static TotalGrenade, and
  // then to the armory's label.
  PlayerPref::TotalGrenade = gw::saturatingAdd(p.getInt(PrefKeys::TotalGarnade), 1);
  // The armor count is read again as well, which keeps the session value that ResetDoler() prints
  // next to the grenades up to date.
  PlayerPref::TotalArmor = p.getInt(PrefKeys::TotalArmor);
  p.setInt(PrefKeys::TotalGarnade, PlayerPref::TotalGrenade);
  TotalGrenade = PlayerPref::TotalGrenade;
  setNumber(OBWeapon.TxtTotalGarnade, PlayerPref::TotalGrenade);
}

void MM_manager::AddRewardedArmor() {
  showReward("Congratulations, you are rewarded with 1 armor");
  gw::Prefs& p = gw::prefs();
  PlayerPref::TotalArmor = gw::saturatingAdd(p.getInt(PrefKeys::TotalArmor), 1);
  p.setInt(PrefKeys::TotalArmor, PlayerPref::TotalArmor);
  // The static copy follows the session value, as start() fills it from the same key.
  TotalArmor = PlayerPref::TotalArmor;
  setNumber(OBWeapon.TxtTotalArmor, PlayerPref::TotalArmor);
}

void MM_manager::ShowCallBackErrorMessage() { showReward("Unable to load ad, try again later"); }

// Rewrites the labels from the session totals; no amount changes and nothing is saved, so the
// PlayerPref values must be current before the call.
void MM_manager::ResetDoler() {
  writeCash(PlayerPref::TotalDoller);
  writeMedals(PlayerPref::TotalMedal);
  setNumber(OBWeapon.TxtTotalArmor, PlayerPref::TotalArmor);
  setNumber(OBWeapon.TxtTotalGarnade, PlayerPref::TotalGrenade);
}

// Ad manager events ---------------------------------------------------------------------------

void MM_manager::OnAdShownEventResponse() {
  // Takes the canvas the world finds by type, not one this menu holds, so with several canvases
  // the choice is the world's.
  auto* canvas = world().findObjectOfType<gw::ui::Canvas>();
  if (!canvas) return;
  gw::logLine("canvas name " + canvas->object().name());
  ChangeUiMaterialOfComponents(canvas->object());
}

void MM_manager::OnAppOpenLoaded() {
  // During the splash the splash shows it when it ends.
  const Splash* s = splash.get();
  // Without a splash reference the method also stops here, so an app-open ad is requested from
  // this place just when a splash exists and has finished.
  if (!s || !s->isSplashFinish) return;
  AdManager* ads = AdManager::Instance.get();
  // Needs the ad manager's instance, and an ad that already counts as shown is not requested
  // again.
  if (!ads || ads->IsAppOpenAdShown()) return;
  // An exception derived from std::exception ends here in a log line instead of passing through
  // the ad manager's event to whoever raised it.
  try {
    ads->ShowAppOpenAd();
  } catch (const std::exception& e) {
    gw::logLine(std::string("ZUVO: app open response error ") + e.what());
  }
}
