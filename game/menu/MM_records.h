// The UI holder records of the menu manager: the main panel's totals, the mission list, the quest,
// store and score panels' labels and the tutorial overlays. Plain holders of scene references; the
// driver reads them through the manager ("OBMenu.TxtCash"). The armory's record is MM_Weapon.h.
#pragma once
#include <vector>

#include "engine/core/reflect.h"
#include "engine/ui/widgets.h"

class AllMissionInfo;

// Main panel.
struct MM_Menu {
  GW_RECORD(MM_Menu)

 public:
  gw::Ref<gw::ui::Text> TxtMedal;
  gw::Ref<gw::ui::Text> TxtCash;

  static void bind(gw::Binder<MM_Menu>& b);
};

// The mission list: one entry object per mission in mission order (entry 0 is mission 1), each
// with the children "LevelName", "TargetTask", "Stars", "Lock" and "Slider"+n (n = mission number).
// `Star` is indexed by the number of stars; Star[0] is the picture of a locked entry.
struct MM_LevelSelection {
  GW_RECORD(MM_LevelSelection)

 public:
  std::vector<gw::ObjectRef> LevelSelectionO;
  std::vector<gw::Ref<gw::ui::Slider>> LoadingSlder;  // built at start-up, one per entry
  std::vector<std::string> Star;                      // sprite names
  gw::Ref<AllMissionInfo> info;

  static void bind(gw::Binder<MM_LevelSelection>& b);
};

struct MM_Quest {
  GW_RECORD(MM_Quest)

 public:
  gw::Ref<gw::ui::Text> TxtMedal;
  gw::Ref<gw::ui::Text> TxtCash;
  gw::Ref<gw::ui::Text> TxtGarnade;
  gw::Ref<gw::ui::Text> TxtArmor;

  static void bind(gw::Binder<MM_Quest>& b);
};

struct MM_Store {
  GW_RECORD(MM_Store)

 public:
  gw::Ref<gw::ui::Text> TxtMedal;
  gw::Ref<gw::ui::Text> TxtCash;

  static void bind(gw::Binder<MM_Store>& b);
};

struct MM_Score {
  GW_RECORD(MM_Score)

 public:
  gw::Ref<gw::ui::Text> TxtHeadshot;
  gw::Ref<gw::ui::Text> TxtKill;
  gw::Ref<gw::ui::Text> TxtTotalTime;
  gw::Ref<gw::ui::Text> TxtMedal;
  gw::Ref<gw::ui::Text> TxtCash;

  static void bind(gw::Binder<MM_Score>& b);
};

// The first-run overlays of the main panel and of the armory.
struct MM_Tutorial {
  GW_RECORD(MM_Tutorial)

 public:
  gw::ObjectRef Menu;
  gw::ObjectRef shop;

  static void bind(gw::Binder<MM_Tutorial>& b);
};
