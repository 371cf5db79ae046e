#include "app/autoplay_screens.h"

#include <algorithm>
#include <cctype>

#include "app/autoplay_senses.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "game/state/PlayerPref.h"

namespace gw::app::autoplay {

namespace {

constexpr const char* kManagerObject = "GP_Manager";
constexpr int kReactionFrames = 18;  // a player reads a popup for about 0.3 s before pressing
constexpr int kFrozenFrames = 120;   // time stopped this long with nothing known on screen
constexpr int kHealthPrice = 100;
constexpr int kBulletPrice = 300;
constexpr std::int64_t kFinger = 7;

// Words on the buttons that close, buy, resume, go on and play again.
constexpr std::string_view kCloseWords[] = {"close", "x", "cancel", "no", "later", "back", "ok", "exit"};
constexpr std::string_view kBuyWords[] = {"buy", "purchase"};
constexpr std::string_view kResumeWords[] = {"resume", "continue", "play"};
constexpr std::string_view kNextWords[] = {"next"};
constexpr std::string_view kReplayWords[] = {"replay", "retry", "restart", "again"};
constexpr std::string_view kSkipWords[] = {"skip"};

void splitInto(std::string_view s, std::vector<std::string>& out) {
  std::string word;
  auto flush = [&] {
    if (!word.empty()) out.push_back(word);
    word.clear();
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c)) {
      flush();
      continue;
    }
    // A capital after a small letter starts a word ("NextMission"); so does a letter after digits.
    if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(s[i - 1]))) flush();
    word.push_back(static_cast<char>(std::tolower(c)));
  }
  flush();
}

bool usable(const Object& o) {
  if (!o.activeInHierarchy() || o.destroying()) return false;
  auto* b = o.getComponent<ui::Button>();
  return b && b->interactable;
}

Component* manager(const World& world) { return componentOn(world, kManagerObject, "GP_manager"); }

bool objectUp(const Object* o) { return o && o->activeInHierarchy() && !o->destroying(); }

}  // namespace

std::vector<std::string> labelWords(const Object& button) {
  std::vector<std::string> out;
  splitInto(button.name(), out);
  for (auto* t : button.getComponentsInChildren<ui::Text>())
    if (t->enabled) splitInto(t->text, out);
  return out;
}

Object* findButton(const Object& root, Words words) {
  if (!root.activeInHierarchy()) return nullptr;
  std::vector<ui::Button*> buttons = root.getComponentsInChildren<ui::Button>();
  for (std::string_view w : words)
    for (ui::Button* b : buttons) {
      Object& o = b->object();
      if (!usable(o)) continue;
      const auto label = labelWords(o);
      if (std::find(label.begin(), label.end(), w) != label.end()) return &o;
    }
  return nullptr;
}

Object* findButtonAnywhere(const World& world, Words words) {
  // Top-most canvas first, as the eye meets it.
  std::vector<ui::Canvas*> canvases = world.findObjectsOfType<ui::Canvas>();
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortOrder > b->sortOrder; });
  for (std::string_view w : words)
    for (ui::Canvas* c : canvases) {
      if (!c->enabled || !c->inputEnabled) continue;
      if (Object* o = findButton(c->object(), Words(&w, 1))) return o;
    }
  return nullptr;
}

bool touch(World& world, Object& button) {
  auto* ui = world.service<ui::UiService>();
  auto* sel = button.getComponent<ui::Selectable>();
  if (!ui || !sel) return false;
  const ui::Rect r = ui::layoutRect(button, ui->screenSize());
  const glm::vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  if (ui->hitTest(world, centre) != sel) return false;
  ui->pressAt(world, kFinger, centre);
  ui->releaseAt(world, kFinger, centre);
  return true;
}

bool completionScreenUp(const World& world) {
  Component* m = manager(world);
  return m && objectUp(objectField(*m, "GPGameCompleted.Gamecompleted"));
}

bool gameOverScreenUp(const World& world) {
  Component* m = manager(world);
  return m && objectUp(objectField(*m, "GPGameOver.GameOver"));
}

bool nextMissionExists(const World& world) {
  Component* tables = componentOn(world, "AllMissionInfo", "AllMissionInfo");
  if (!tables) return false;
  auto kills = readField(*tables, "TotalKillInMission");
  // Entry n describes mission n + 1.
  return kills && kills->kind == Value::Kind::List && static_cast<int>(kills->items.size()) > PlayerPref::MissionNo;
}

void Screens::reset() {
  healthBought_ = bulletsBought_ = 0;
  seen_ = {};
  seenFrames_ = 0;
  frozenFrames_ = 0;
}

bool Screens::press(World& world, Object* button) {
  if (!button) return false;
  if (!(button->ref() == seen_)) {
    seen_ = button->ref();
    seenFrames_ = 0;
  }
  if (++seenFrames_ < kReactionFrames) return false;
  seenFrames_ = 0;
  if (touch(world, *button)) return true;
  // Something covers it (a panel sliding in, another screen): look again shortly.
  return false;
}

bool Screens::skipIntro(World& world) {
  Object* skip = findButtonAnywhere(world, kSkipWords);
  return skip && press(world, skip);
}

Screen Screens::look(World& world, const Senses& senses) {
  // A full-screen advertisement covers everything: wait for its close button.
  if (Component* ad = componentOn(world, "HouseAdCanvas", "HouseAdScreen"); ad && objectUp(objectField(*ad, "screen"))) {
    if (Object* close = objectField(*ad, "closeButton"); objectUp(close) && press(world, close)) ++closed_;
    what_ = "advertisement";
    return Screen::Busy;
  }
  if (completionScreenUp(world)) return Screen::Completed;
  if (gameOverScreenUp(world)) return Screen::GameOver;

  Component* m = manager(world);
  Object* managerObject = world.find(kManagerObject);
  Component* panel = managerObject ? managerObject->getComponentByTypeName("ExtraItemADs") : nullptr;
  const int cash = senses.cash;
  if (panel) {
    if (Object* notice = objectField(*panel, "Lackofcash"); objectUp(notice)) {
      if (press(world, findButton(*notice, kCloseWords))) ++closed_;
      what_ = "not enough cash";
      return Screen::Busy;
    }
    if (Object* offer = objectField(*panel, "health"); objectUp(offer)) {
      what_ = "health offer";
      Object* buy = cash >= kHealthPrice && senses.health < 100.0f ? findButton(*offer, kBuyWords) : nullptr;
      if (buy) {
        if (press(world, buy)) ++healthBought_;
      } else if (press(world, findButton(*offer, kCloseWords))) {
        ++closed_;
      }
      return Screen::Busy;
    }
    if (Object* offer = objectField(*panel, "bullets"); objectUp(offer)) {
      what_ = "bullet offer";
      Object* buy = cash >= kBulletPrice ? findButton(*offer, kBuyWords) : nullptr;
      if (buy) {
        if (press(world, buy)) ++bulletsBought_;
      } else if (press(world, findButton(*offer, kCloseWords))) {
        ++closed_;
      }
      return Screen::Busy;
    }
  }
  if (m) {
    if (Component* popup = Ref<Component>::fromHandle(readField(*m, "rewardedAd").value_or(Value{}).ref).get()) {
      if (Object* shown = objectField(*popup, "rewardedPanel"); objectUp(shown)) {
        Object* close = objectField(*popup, "closeButton");
        if (!objectUp(close)) close = findButton(*shown, kCloseWords);
        if (press(world, close)) ++closed_;
        what_ = "rewarded offer";
        return Screen::Busy;
      }
    }
    // The pause screen shows its "Panel/BOTTOM" part; the object above it may stay up.
    Object* pause = objectField(*m, "GPGamePause.Pause");
    Object* shown = pause ? pause->findChild("Panel/BOTTOM") : nullptr;
    if (objectUp(shown) || PlayerPref::IsGamePause) {
      Object* resume = objectUp(shown) ? findButton(*shown, kResumeWords) : nullptr;
      if (!resume) resume = findButtonAnywhere(world, kResumeWords);
      press(world, resume);
      what_ = "pause";
      return Screen::Busy;
    }
  }
  // Time stopped with nothing known on screen: whatever is up, close it the way a player would.
  if (world.time().timeScale == 0.0f) {
    what_ = "time stopped";
    if (++frozenFrames_ > kFrozenFrames) {
      Object* any = findButtonAnywhere(world, kCloseWords);
      if (!any) any = findButtonAnywhere(world, kResumeWords);
      if (press(world, any)) {
        ++closed_;
        frozenFrames_ = 0;
      }
    }
    return Screen::Busy;
  }
  frozenFrames_ = 0;
  what_ = "play";
  return Screen::Play;
}

bool Screens::leave(World& world, Screen result) {
  Component* m = manager(world);
  Object* screen = nullptr;
  if (m) screen = objectField(*m, result == Screen::Completed ? "GPGameCompleted.Gamecompleted" : "GPGameOver.GameOver");
  const bool next = result == Screen::Completed && nextMissionExists(world);
  Object* button = nullptr;
  if (screen && next) button = findButton(*screen, kNextWords);
  if (screen && !button) button = findButton(*screen, kReplayWords);
  if (!button && next) button = findButtonAnywhere(world, kNextWords);
  if (!button) button = findButtonAnywhere(world, kReplayWords);
  return press(world, button);
}

}  // namespace gw::app::autoplay
