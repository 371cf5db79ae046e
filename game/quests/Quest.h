// The quest list of the menu's quest panel: turns the saved statistics into a percentage for each
// of the hundred quests when it starts, counts the quests ready to claim into
// PlayerPref::TotalQuest, and draws the rows, claimable first, then in progress, claimed last.
//
// Rules:
// - The rows are children of this object named "quest1 (k)", k = 1, 2, ...; row k is quest k - 1
//   when matched. Children are walked in order expecting row 1 first; a child that is not the
//   expected row is skipped, so a missing or misplaced row drops every later row too.
// - First frame: the task texts, then every unclaimed quest's percentage written to
//   "Temp_percentage ="n (a "Clear Mission" quest whose mission has no kill target keeps its
//   stored one), then TotalQuest = the matched unclaimed rows at 100 % or more, shown as "00".
// - resetQuest: items from the saved state (a claimed quest reads -10), sorted by percentage,
//   highest first and stable (equal ones stay in quest order); row j shows item j.
// - A claim (claimQuest) pays a quest once: a quest already marked claimed pays nothing, and the
//   row's "Claim" button is hidden at once.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"

// One quest as listed.
struct QuestItem {
  GW_RECORD(QuestItem)
  int No = 0;          // quest number 0..99
  int Percentage = 0;  // -10 when claimed; may exceed 100
  int medal = 0;       // medals paid when claimed
  std::string Task;
  static void bind(gw::Binder<QuestItem>& b);
};

class Quest : public gw::Behaviour {
  GW_COMPONENT(Quest, gw::Behaviour)

 public:
  std::vector<QuestItem> items;        // the listed quests, in display order
  std::vector<gw::ObjectRef> quest;    // the rows, in hierarchy order
  std::vector<int> Target;             // target of quest n, set in the scene (100 entries)
  std::vector<int> medal;              // medal reward of quest n, set in the scene (100 entries)
  std::vector<std::string> QuestTask;  // built from Target on the first frame
  int totalquest = 0;                  // running quest number while rows are matched
  gw::Ref<gw::ui::Text> TextTotalQuest;
  gw::Ref<gw::ui::Text> TextTotalQuestMenu;  // the main panel's count, shown with TextTotalQuest

  // Rebuilds the list from the saved state, sorts it and draws the rows.
  void resetQuest();
  // Draws row j with item j.
  void LogItems();
  // Builds the task texts and recomputes and counts the percentages (the first frame's work).
  void refresh();

  static void bind(gw::Binder<Quest>& b);

 protected:
  void start() override;

 private:
  // The matched rows, in hierarchy order (row k is quest k - 1).
  std::vector<gw::Object*> matchedRows();
  void showTotal();
};

// What a claim paid.
struct QuestClaim {
  int quest = 0;
  int reward = 0;
  int medalsBefore = 0;
  int medalsAfter = 0;
};

// Claims the quest of the row whose "Claim" object is `claim`: reads its "No" and "Price" sliders,
// marks the quest claimed, reloads the session cash and medals from the store, adds the reward
// and saves it at once, stores -10 x n as its percentage, takes one off TotalQuest and hides the
// button. Nothing (one log line) for a quest already claimed or a row without its sliders.
std::optional<QuestClaim> claimQuest(gw::Object& claim);

// The "Claim" object of the row named `rowName` under any Quest list of the world, or null.
gw::Object* questClaimButton(gw::World& world, std::string_view rowName);

// The name of quest row k ("quest1 (k)").
std::string questRowName(int k);
