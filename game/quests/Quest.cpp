/*
 * Turns saved statistics into quest percentages, draws them as sorted rows and pays out claims.
 * refresh writes percentages to the store, resetQuest reads them back into items and sorts them,
 * and LogItems paints item j on row j. Drawing also leaves the quest number and reward on hidden
 * sliders under the row's button, which is how claimQuest, given nothing but that button, knows
 * what to pay. The store links these steps, while PlayerPref::TotalQuest carries the count of
 * claimable quests between them.
 */
#include "game/quests/Quest.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/quests/quest_catalog.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"

namespace {

// A row without the named child is left as it is, so rows may lack some of the parts.
void setActive(gw::Object* row, std::string_view child, bool on) {
  if (gw::Object* o = row->findChild(child)) o->setActive(on);
}

void setText(gw::Object* row, std::string_view child, const std::string& s) {
  if (gw::Object* o = row->findChild(child))
    if (auto* t = o->getComponent<gw::ui::Text>()) t->text = s;
}

// The child may be a path such as "Claim/No"; null when either the object or its slider is
// missing.
gw::ui::Slider* sliderAt(gw::Object& row, std::string_view child) {
  gw::Object* o = row.findChild(child);
  return o ? o->getComponent<gw::ui::Slider>() : nullptr;
}

// A hidden carrier slider must hold any quest number and reward: widen its range when needed.
void carry(gw::ui::Slider* s, int v) {
  if (!s) return;
  const float f = static_cast<float>(v);
  // The range only ever grows: a slider of 0..1 given a reward of 250 becomes 0..250, and a later
  // 20 leaves it so.
  if (f < s->minValue() || f > s->maxValue())
    s->setRange(std::min(s->minValue(), f), std::max(s->maxValue(), f));
  s->setValueWithoutNotify(f);
}

}  // namespace

void QuestItem::bind(gw::Binder<QuestItem>& b) {
  b.field("No", &QuestItem::No);
  b.field("Percentage", &QuestItem::Percentage);
  b.field("medal", &QuestItem::medal);
  b.field("Task", &QuestItem::Task);
}

void Quest::bind(gw::Binder<Quest>& b) {
  b.field("items", &Quest::items);
  b.field("quest", &Quest::quest);
  b.field("Target", &Quest::Target);
  b.field("medal", &Quest::medal);
  b.field("QuestTask", &Quest::QuestTask);
  b.field("totalquest", &Quest::totalquest);
  b.field("TextTotalQuest", &Quest::TextTotalQuest);
  b.field("TextTotalQuestMenu", &Quest::TextTotalQuestMenu);
  b.op("resetQuest", &Quest::resetQuest);
  b.op("LogItems", &Quest::LogItems);
}

std::string questRowName(int k) { return "quest1 (" + std::to_string(k) + ")"; }

// totalquest is both the count so far and the key to the next expected name. With children 1, 3, 2
// the walk takes row 1, skips 3 while waiting for 2, takes 2, and then finds no 3, so two rows are
// returned. The result holds at most kQuestCount rows, which lets callers use a row's position as
// an index into the quest tables.
std::vector<gw::Object*> Quest::matchedRows() {
  std::vector<gw::Object*> rows;
  totalquest = 0;
  for (gw::Object* child : object().children()) {
    // More rows than quests would index past the tables: the hundredth is the last one read.
    if (totalquest >= quests::kQuestCount) break;
    if (child->name() != questRowName(totalquest + 1)) continue;
    rows.push_back(child);
    ++totalquest;
  }
  return rows;
}

void Quest::start() { refresh(); }

// Safe to repeat, since everything it builds is replaced, not added to. Percentages are computed
// for the whole catalogue, but the total counts just the quests that have a matched row.
void Quest::refresh() {
  // Tables shorter than the catalogue read as 0 (no target, no reward) instead of past their end.
  Target.resize(quests::kQuestCount, 0);
  // Resizing also cuts entries past the hundredth.
  medal.resize(quests::kQuestCount, 0);
  QuestTask.assign(quests::kQuestCount, {});
  for (int n = 0; n < quests::kQuestCount; ++n)
    QuestTask[static_cast<std::size_t>(n)] = quests::questTaskText(n, Target[static_cast<std::size_t>(n)]);

  gw::Prefs& store = gw::prefs();
  const quests::QuestStats stats = quests::readQuestStats(store);
  for (int n = 0; n < quests::kQuestCount; ++n) {
    // A claimed quest keeps the percentage that claimQuest stored for it.
    if (store.getInt(PrefKeys::TaskCompleted(n)) != 0) continue;
    if (auto p = quests::questProgress(n, Target[static_cast<std::size_t>(n)], stats, store))
      store.setInt(PrefKeys::Temp_percentage(n), *p);
  }

  // Cleared before counting because the total outlives this object's call; a second refresh would
  // otherwise count the same quests twice.
  PlayerPref::TotalQuest = 0;
  const std::vector<gw::Object*> rows = matchedRows();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const int n = static_cast<int>(k);
    if (store.getInt(PrefKeys::TaskCompleted(n)) == 0 && store.getInt(PrefKeys::Temp_percentage(n)) >= 100)
      ++PlayerPref::TotalQuest;
  }
  showTotal();
}

void Quest::showTotal() {
  for (const auto* label : {&TextTotalQuest, &TextTotalQuestMenu})
    if (auto* t = label->get()) t->text = quests::twoDigits(PlayerPref::TotalQuest);
}

// Apart from the first-time refresh this draws from stored percentages, so statistics saved since
// the last refresh do not show until refresh runs again. quest stays in hierarchy order while
// items is sorted, so after the sort quest[j] is merely the place where items[j] is drawn.
void Quest::resetQuest() {
  if (QuestTask.size() < static_cast<std::size_t>(quests::kQuestCount))
    refresh();  // drawn before its first frame
  items.clear();
  quest.clear();
  gw::Prefs& store = gw::prefs();
  const std::vector<gw::Object*> rows = matchedRows();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const int n = static_cast<int>(k);
    quest.push_back(rows[k]->ref());
    QuestItem item;
    item.No = n;
    // The claimed mark decides, not the stored percentage: claimQuest stores -10 * n, which for
    // quest 0 is 0 and would look like a quest just begun. A common -10 also keeps claimed quests
    // in quest order among themselves.
    item.Percentage =
        store.getInt(PrefKeys::TaskCompleted(n)) != 0 ? -10 : store.getInt(PrefKeys::Temp_percentage(n));
    item.Task = QuestTask[k];
    item.medal = medal[k];
    items.push_back(std::move(item));
  }
  // Quests 0 to 3 at 40, 120, -10 and 40 come out as 1, 0, 3, 2.
  std::stable_sort(items.begin(), items.end(),
                   [](const QuestItem& a, const QuestItem& b) { return a.Percentage > b.Percentage; });
  LogItems();
  showTotal();
}

void Quest::LogItems() {
  for (std::size_t j = 0; j < quest.size() && j < items.size(); ++j) {
    gw::Object* row = quest[j].get();
    if (!row) continue;
    const QuestItem& it = items[j];
    // The row may have shown another quest in another state before, so the in-progress look is
    // restored first and the branches below change it.
    setActive(row, "slider_percentage", true);
    setActive(row, "Txt_percent", true);
    setActive(row, "Text_medal", true);
    setActive(row, "Completed", false);
    setActive(row, "GOOD", false);
    setActive(row, "Claim", false);
    setText(row, "Txt_percent", std::to_string(it.Percentage) + "%");
    setText(row, "Text_medal", "+" + std::to_string(it.medal));
    if (auto* bar = sliderAt(*row, "slider_percentage"))
      bar->setValueWithoutNotify(static_cast<float>(it.Percentage));
    setText(row, "Task", it.Task);
    // claimQuest reads these two sliders back; they must belong to the same item as the visible
    // text.
    carry(sliderAt(*row, "Claim/No"), it.No);
    carry(sliderAt(*row, "Claim/Price"), it.medal);
    if (it.Percentage >= 100) {
      setActive(row, "slider_percentage", false);
      setActive(row, "Txt_percent", false);
      setActive(row, "Claim", true);
    } else if (it.Percentage < 0) {
      setActive(row, "slider_percentage", false);
      setActive(row, "Txt_percent", false);
      setActive(row, "Text_medal", false);
      setActive(row, "Completed", true);
      setActive(row, "GOOD", true);
    }
  }
}

std::optional<QuestClaim> claimQuest(gw::Object& claim) {
  gw::ui::Slider* no = sliderAt(claim, "No");
  gw::ui::Slider* price = sliderAt(claim, "Price");
  if (!no || !price) {
    gw::logLine("Quest: a claim button without its \"No\" and \"Price\" sliders");
    return std::nullopt;
  }
  // The slider's float is cut to a whole number, and the range check below guards the store keys
  // built from it.
  const int n = static_cast<int>(no->value());
  gw::Prefs& store = gw::prefs();
  // One claim pays once: a second press before the row is drawn again finds the quest claimed.
  if (n < 0 || n >= quests::kQuestCount || store.getInt(PrefKeys::TaskCompleted(n)) != 0) {
    claim.setActive(false);
    return std::nullopt;
  }
  // Marked before the reward is added, so the check above refuses a repeated claim.
  store.setInt(PrefKeys::TaskCompleted(n), 1);
  QuestClaim c;
  c.quest = n;
  // The upper bound keeps the float inside int range, where the conversion is defined.
  c.reward = static_cast<int>(std::clamp(price->value(), 0.0f, 1.0e9f));
  // The session values are reloaded first, so the reward is added to the saved balance: 50 saved
  // medals and a reward of 20 give medalsBefore 50 and medalsAfter 70.
  PlayerPref::TotalDoller = store.getInt(PrefKeys::TotalDoller);
  PlayerPref::TotalMedal = store.getInt(PrefKeys::TotalMedal);
  c.medalsBefore = PlayerPref::TotalMedal;
  PlayerPref::TotalMedal = gw::saturatingAdd(PlayerPref::TotalMedal, c.reward);
  c.medalsAfter = PlayerPref::TotalMedal;
  store.setInt(PrefKeys::TotalMedal, PlayerPref::TotalMedal);
  store.setInt(PrefKeys::Temp_percentage(n), -10 * n);
  PlayerPref::TotalQuest = std::max(0, PlayerPref::TotalQuest - 1);
  claim.setActive(false);
  return c;
}

// The first child with that name settles the search: if it has no "Claim", the result is null and
// later lists are not tried. Names are compared directly, so a row that matchedRows skipped can
// still be found.
gw::Object* questClaimButton(gw::World& world, std::string_view rowName) {
  for (Quest* q : world.findObjectsOfType<Quest>(true))
    for (gw::Object* row : q->object().children())
      if (row->name() == rowName) return row->findChild("Claim");
  return nullptr;
}
