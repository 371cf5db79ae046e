// The armory in the menu scene: opening, showing, buying, upgrading and choosing guns, the items,
// the lack-of-money panel and the count-ups, on the scene as the game builds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/armory_data.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "engine/services/engine_services.h"
#include "game/menu/MM_manager.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"
#include "state/scene_names.h"

namespace {

// The world is held by pointer, unlike in the level's tests, so that a test can drop it and build
// another on the same store. That is how a restart of the game is played out: saved values stay,
// scene objects do not.
class Armory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = gw::installPrefs(gw::Prefs::openInMemory());
    MM_manager::isSplashScreen = false;
    // Marks the first run's tour as done. It must be saved before open(), which loads the menu;
    // the last test shows how the armory looks on a store without it.
    store().setInt(PrefKeys::TutotialComplete, 1);
    open();
  }
  void TearDown() override {
    // The world goes first, so anything its objects do while being destroyed still meets this
    // test's store and not the restored one.
    w.reset();
    gw::installPrefs(std::move(previous_));
  }

  // The menu scene afresh (a start-up), then the armory.
  void open(bool tutorial = false) {
    // Replaces the old world, so a reference taken earlier from m() or W() no longer points at
    // anything. Fetch it again after open().
    w = std::make_unique<gw::World>();
    gw::installEngineServices(*w, true);
    content::registerScenes(*w);
    ASSERT_TRUE(w->loadSceneNow(scene::kMenu));
    frames(2);
    (void)tutorial;
    m().Open_Waapon();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step(1.0f / 60.0f);
  }

  gw::Prefs& store() { return gw::prefs(); }
  // Searches on each call and does not keep a pointer, so it answers for the current world even
  // after open() has replaced it.
  MM_manager& m() { return *w->find(scene::kMenuManager)->getComponent<MM_manager>(); }
  MM_Weapon& W() { return m().OBWeapon; }
  // An unset reference counts as off. Only the object's own switch is read, so a child can be "on"
  // inside a hidden panel, and tests that care ask for the parent too.
  static bool on(const gw::ObjectRef& o) { return o && o->activeSelf(); }
  static float value(const gw::Ref<gw::ui::Slider>& s) { return s->value(); }
  static std::string text(const gw::Ref<gw::ui::Text>& t) { return t->text; }
  bool message(const char* name) {
    return W().LOfMondy->findChild(std::string("Panel/") + name)->activeSelf();
  }
  // Counts the messages switched on inside the panel whether or not the panel itself is shown, so
  // one left over from an earlier opening is counted as well.
  int shownMessages() {
    int n = 0;
    for (const char* c : {"Cash", "Medal", "Grenade", "Armor"}) n += message(c);
    return n;
  }
  // The totals are kept twice, in the store and in PlayerPref's statics. Setting only one would
  // leave them disagreeing, and the result would then depend on which of them a method reads.
  void purse(int cash, int medals) {
    store().setInt(PrefKeys::TotalDoller, cash);
    store().setInt(PrefKeys::TotalMedal, medals);
    PlayerPref::TotalDoller = cash;
    PlayerPref::TotalMedal = medals;
  }

  std::unique_ptr<gw::World> w;

 private:
  std::unique_ptr<gw::Prefs> previous_;
};

TEST_F(Armory, OpeningShowsGunZeroWithBaseBarsAndItsTileAgainAddsTheGains) {
  store().setInt(PrefKeys::PlusRange(0), 7);
  store().setInt(PrefKeys::PlusDamage(0), 4);
  // Moves away from gun 0 first, so the checks show that opening returns to it and hides the model
  // shown before.
  m().SelectGun(3);
  m().Open_Waapon();
  EXPECT_EQ(MM_manager::Gun_Num, 0);
  EXPECT_EQ(text(W().TxtGunName), W().GunName[0]);
  EXPECT_TRUE(on(W().Gun[0]));
  EXPECT_FALSE(on(W().Gun[3])) << "one model at a time";
  EXPECT_EQ(value(W().slRange), float(W().range[0])) << "opening shows the base values";
  EXPECT_EQ(value(W().slUpgRange), float(W().upgRange[0]));
  EXPECT_FALSE(on(W().Buy));
  EXPECT_TRUE(on(W().CUpdrage[1])) << "gun 0 is at level 1";
  // Picking the tile adds the saved gains that opening left out, 7 to the range and 4 to the
  // damage. Accuracy has no saved gain and must stay at its base.
  m().SelectGun(0);
  EXPECT_EQ(value(W().slRange), float(W().range[0] + 7));
  EXPECT_EQ(value(W().slDamage), float(W().damage[0] + 4));
  EXPECT_EQ(value(W().slAccuracy), float(W().accuracy[0]));
}

// The gun on its stand is the kit's model lit by the stand's lamps: no part glows by itself (the
// gun in hand does, which under the armory's dimmed backdrop read as a dark shape), and every part
// is within a lamp's reach. An owned gun shows neither the buy button nor its medal alternative.
TEST_F(Armory, EachStandsGunIsLitByItsLampsAndOwnedGunsOfferNoPurchase) {
  ASSERT_EQ(W().Gun.size(), 7u);
  for (std::size_t g = 0; g < W().Gun.size(); ++g) {
    m().SelectGun(int(g));
    frames(1);
    gw::Object& stand = *W().Gun[g].get();
    std::vector<glm::vec3> lamps;
    // A lamp that is disabled or has no intensity lights nothing, so it does not count toward the
    // two required.
    for (auto* l : stand.getComponentsInChildren<gw::render::LightComponent>())
      if (l->enabled && l->intensity > 0.0f) lamps.push_back(l->object().transform().position());
    ASSERT_GE(lamps.size(), 2u) << g;
    const auto parts = stand.getComponentsInChildren<gw::render::MeshRenderer>();
    // Keeps the loop below from passing on a stand with no model.
    ASSERT_GE(parts.size(), 3u) << g;
    for (auto* mr : parts) {
      if (mr->material.unlit) continue;  // the plinth's glowing rim
      EXPECT_EQ(mr->mesh.color.w, 0.0f) << g << " " << mr->object().name();
      const glm::vec3 at = mr->object().transform().position();
      bool reached = false;
      // The distance runs from the lamp's position to the part's own position, not to its surface,
      // and one lamp within 2 units is enough.
      for (const glm::vec3& l : lamps) reached = reached || glm::length(l - at) < 2.0f;
      EXPECT_TRUE(reached) << g << " " << mr->object().name();
    }
    gw::Object* medalBuy = W().Buy->findChild("MedalBuy");
    ASSERT_NE(medalBuy, nullptr);
    const bool owned = store().getInt(PrefKeys::IsGunBuyed(int(g))) != 0;
    // The medal button sits inside the buy group, and activeSelf does not look at the parent. It
    // is on offer only when both are on.
    EXPECT_EQ(medalBuy->activeSelf() && on(W().Buy), !owned) << g;
  }
}

TEST_F(Armory, EveryUnownedGunOffersItsPriceAndFiftyMedals) {
  // Guns 0 and 1 are owned from the start, so 2 to 6 are the ones for sale.
  for (int g = 2; g < 7; ++g) {
    m().SelectGun(g);
    EXPECT_TRUE(on(W().Buy)) << g;
    EXPECT_FALSE(on(W().upgrade)) << g;
    EXPECT_FALSE(on(W().primary)) << g;
    EXPECT_EQ(text(W().TxtCMedalUpgrade), "50") << g;
    // This label carries the price whichever currency the gun sells for. CDoller or CMedal tells
    // which, and exactly one of them may be on.
    EXPECT_EQ(text(W().txtCDollerBuy), std::to_string(W().GunPrice[std::size_t(g)])) << g;
    EXPECT_EQ(on(W().CDoller), bool(W().IsBuyedByDoller[std::size_t(g)])) << g;
    EXPECT_NE(on(W().CDoller), on(W().CMedal)) << g;
    EXPECT_TRUE(on(W().CUpdrage[0])) << g;
  }
}

TEST_F(Armory, BuyingAtExactlyThePriceLeavesZeroAndTheGunStaysAtLevelZeroUntilTheNextStartUp) {
  const int price = W().GunPrice[3];
  ASSERT_TRUE(W().IsBuyedByDoller[3]);
  // Exactly the price is the edge case: a comparison that asked for more than the price would
  // refuse here. The assertion above makes sure that gun 3 is sold for cash.
  purse(price, 5);
  m().SelectGun(3);
  m().Buy_Gun();
  ASSERT_TRUE(on(W().SWantoBuyGun));
  EXPECT_FALSE(on(W().LOfMondy));
  // Buy_Gun only opens the question; the charge and the saved ownership come with the
  // confirmation.
  m().YesBuyGun();
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 0);
  EXPECT_EQ(PlayerPref::TotalDoller, 0);
  EXPECT_EQ(store().getInt(PrefKeys::IsGunBuyed(3)), 1);
  EXPECT_FALSE(on(W().SWantoBuyGun));
  EXPECT_FALSE(on(m().WLock[3]));
  EXPECT_FALSE(on(W().Buy));
  EXPECT_TRUE(on(W().upgrade));
  EXPECT_TRUE(on(W().CUpdrage[0])) << "level 0 until the next start-up";
  // Two seconds, to let the running count reach its end before the text is read.
  frames(120);
  EXPECT_EQ(text(W().TxtTotalDaller), "0") << "the count-up ends on the saved total";

  // Pressed again: the gun is owned, nothing more is charged.
  purse(500, 5);
  m().YesBuyGun();
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 500);

  open();
  EXPECT_EQ(store().getInt(PrefKeys::upgrade(3)), 1) << "the start-up gives a bought gun its first level";
}

TEST_F(Armory, UpgradingFromLevelZeroCostsTheFirstPriceAndGainsNothing) {
  purse(1000, 0);
  m().SelectGun(4);
  m().Buy_Gun();
  m().YesBuyGun();
  const int before = PlayerPref::TotalDoller;
  // 1 asks to pay in cash; 2, used in the shortage tests below, asks for the medal way.
  m().WeaponUpgrade(1);
  ASSERT_TRUE(on(W().SWantoUpgradeGun));
  m().YesUpdrage(1);
  // The price is indexed by the level the gun has now. Level 0 pays upgradePrice[0] and only
  // brings the gun to level 1, where its values are still the base ones, so all three gains stay
  // 0.
  EXPECT_EQ(PlayerPref::TotalDoller, before - W().upgradePrice[0]);
  EXPECT_EQ(store().getInt(PrefKeys::upgrade(4)), 1);
  EXPECT_EQ(store().getInt(PrefKeys::PlusRange(4)), 0);
  EXPECT_EQ(store().getInt(PrefKeys::PlusDamage(4)), 0);
  EXPECT_EQ(store().getInt(PrefKeys::PlusAccuracy(4)), 0);
}

TEST_F(Armory, EachUpgradeFromLevelOneAddsAThirdOfTheGapAndTheThirdHidesTheButton) {
  purse(10000, 0);
  m().SelectGun(1);
  const int g = 1;
  // The step is a third of the gap between the base and the full value, cut to a whole number.
  // Three steps can therefore end short of the full value: from 45 to 58 each adds 4, 12 in all,
  // which stops at 57.
  const int tr = MM_manager::third(W().range[1], W().upgRange[1]);
  const int td = MM_manager::third(W().damage[1], W().upgDamage[1]);
  const int ta = MM_manager::third(W().accuracy[1], W().upgAccuracy[1]);
  EXPECT_EQ(MM_manager::third(45, 58), 4) << "13 / 3 truncated";
  EXPECT_EQ(MM_manager::third(50, 40), -3) << "toward zero";
  for (int level = 1; level <= 3; ++level) {
    const int cash = PlayerPref::TotalDoller;
    m().WeaponUpgrade(1);
    // The preview is read before the confirmation, so it must already show the value that the
    // upgrade is about to give.
    EXPECT_EQ(value(W().slBPlusRange), float(W().range[1] + tr * level)) << "the preview";
    m().YesUpdrage(1);
    // The loop's level is the one held before paying: levels 1, 2 and 3 pay upgradePrice[1], [2]
    // and [3] and lead to 2, 3 and 4. At 4 the button goes.
    EXPECT_EQ(PlayerPref::TotalDoller, cash - W().upgradePrice[std::size_t(level)]);
    EXPECT_EQ(store().getInt(PrefKeys::upgrade(g)), level + 1);
    EXPECT_EQ(store().getInt(PrefKeys::PlusRange(g)), tr * level);
    EXPECT_EQ(store().getInt(PrefKeys::PlusDamage(g)), td * level);
    EXPECT_EQ(store().getInt(PrefKeys::PlusAccuracy(g)), ta * level);
    EXPECT_EQ(value(W().slRange), float(W().range[1] + tr * level));
    EXPECT_TRUE(on(W().CUpdrage[std::size_t(level + 1)]));
    EXPECT_FALSE(on(W().CUpdrage[std::size_t(level)]));
    EXPECT_EQ(on(W().upgrade), level + 1 < 4) << level;
  }
  // At the top a confirmation changes nothing (there is no fifth level).
  const int cash = PlayerPref::TotalDoller;
  m().YesUpdrage(1);
  EXPECT_EQ(store().getInt(PrefKeys::upgrade(g)), 4);
  EXPECT_EQ(PlayerPref::TotalDoller, cash);
}

TEST_F(Armory, PrimaryAndSecondaryChoicesAndSwaps) {
  store().setInt(PrefKeys::IsGunBuyed(4), 1);
  struct Case {
    const char* what;
    int p, s, shown;
    bool primary;  // the primary button, else the secondary
    int wantP, wantS;
  };
  // The two slots must never hold the same gun. With 0 as primary and 1 as secondary, choosing 1
  // as primary gives 1 and 0, not 1 and 1. Gun 4 was saved as owned above, and gun 3 was not.
  const Case cases[] = {
      {"the secondary as primary swaps them", 0, 1, 1, true, 1, 0},
      {"the primary as primary changes nothing", 0, 1, 0, true, 0, 1},
      {"another owned gun becomes primary", 0, 1, 4, true, 4, 1},
      {"the primary as secondary swaps them", 0, 1, 0, false, 1, 0},
      {"the secondary as secondary changes nothing", 0, 1, 1, false, 0, 1},
      {"another owned gun becomes secondary", 0, 1, 4, false, 0, 4},
      {"an unowned gun cannot be chosen", 0, 1, 3, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pair is set in the statics and in the store, and the armory is opened again, so no case
    // starts from what the one before it left.
    PlayerPref::primarygun = c.p;
    PlayerPref::secondarygun = c.s;
    store().setInt(PrefKeys::Primary, c.p);
    store().setInt(PrefKeys::Secandary, c.s);
    m().Open_Waapon();
    m().SelectGun(c.shown);
    if (c.primary)
      m().Primary();
    else
      m().Secondary();
    EXPECT_EQ(PlayerPref::primarygun, c.wantP);
    EXPECT_EQ(PlayerPref::secondarygun, c.wantS);
    EXPECT_EQ(store().getInt(PrefKeys::Primary), c.wantP);
    EXPECT_EQ(store().getInt(PrefKeys::Secandary), c.wantS);
    // Goes over all seven tiles, so a mark left on the former gun fails as surely as one missing
    // from the new gun.
    for (int g = 0; g < 7; ++g) {
      EXPECT_EQ(on(m().WPrimary[std::size_t(g)]), g == c.wantP) << g;
      EXPECT_EQ(on(m().WSeconary[std::size_t(g)]), g == c.wantS) << g;
    }
  }
}

TEST_F(Armory, ShortOfMoneyShowsExactlyOneMessageAndChangesNothing) {
  struct Case {
    const char* what;
    int cash, medals;
    void (*act)(MM_manager&);
    const char* message;
  };
  // Each purse is short in the currency that should be tested and rich in the other: gun 2 is
  // asked for with 10 in cash and 10000 medals. A check against the wrong total would let the
  // purchase through and open a question.
  const Case cases[] = {
      {"cash gun", 10, 10000,
       [](MM_manager& m) {
         m.SelectGun(2);
         m.Buy_Gun();
       },
       "Cash"},
      {"medal gun", 10000, 10,
       [](MM_manager& m) {
         m.SelectGun(6);
         m.Buy_Gun();
       },
       "Medal"},
      {"medal buy", 10000, 10,
       [](MM_manager& m) {
         m.SelectGun(6);
         m.WeaponUpgrade(2);
       },
       "Medal"},
      {"gun upgrade", 1, 10000,
       [](MM_manager& m) {
         m.SelectGun(0);
         m.WeaponUpgrade(1);
       },
       "Cash"},
      {"grenade", 1, 10000,
       [](MM_manager& m) {
         m.openOtherItem("grenade");
         m.Buy_OtherItem();
       },
       "Grenade"},
      {"armor", 1, 10000,
       [](MM_manager& m) {
         m.openOtherItem("armor");
         m.Buy_OtherItem();
       },
       "Armor"},
      {"item upgrade", 10000, 1,
       [](MM_manager& m) {
         m.openOtherItem("armor");
         m.ItemUpgrade();
       },
       "Medal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    purse(c.cash, c.medals);
    m().Open_Waapon();
    c.act(m());
    EXPECT_TRUE(on(W().LOfMondy));
    EXPECT_TRUE(message(c.message));
    EXPECT_EQ(shownMessages(), 1);
    EXPECT_FALSE(on(W().SWantoBuyGun));
    EXPECT_FALSE(on(W().SWantoUpgradeGun));
    EXPECT_FALSE(on(W().SWantoBuyOtherItem));
    EXPECT_FALSE(on(W().SWantoUpgradeItem));
    EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), c.cash);
    EXPECT_EQ(store().getInt(PrefKeys::TotalMedal), c.medals);
    // Closed by hand, so that finding the panel open in the next case proves that this case opened
    // it.
    W().LOfMondy->setActive(false);
  }
}

TEST_F(Armory, AMedalAskForACashGunNeverTakesTheCashBelowZero) {
  // The medal alternative tests medals against the price; the confirmation charges the gun's own
  // currency, so it tests again.
  purse(20, 10000);
  m().SelectGun(2);
  m().WeaponUpgrade(2);
  // The 10000 medals cover the price, so the question is asked. It is YesBuyGun, finding only 20
  // in cash, that refuses and shows the cash message.
  ASSERT_TRUE(on(W().SWantoBuyGun));
  m().YesBuyGun();
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 20);
  EXPECT_EQ(store().getInt(PrefKeys::IsGunBuyed(2)), 0);
  EXPECT_TRUE(message("Cash"));
}

TEST_F(Armory, ArmorIsAffordableWhateverTheGrenadeCostsAndCountsSurviveReopening) {
  // The prices are set far apart and the purse to exactly the armor's. If the armor were tested
  // against the grenade's 500, the purchase would be refused.
  W().grenadePrice = 500;
  W().ArmorPrice = 100;
  purse(100, 0);
  m().openOtherItem("armor");
  EXPECT_EQ(text(W().TxtGunName), "ARMOR");
  EXPECT_TRUE(on(W().CArmor));
  EXPECT_FALSE(on(W().CSliders));
  EXPECT_FALSE(on(m().CurrentGun));
  EXPECT_TRUE(on(W().BtnOtherItem));
  EXPECT_FALSE(on(W().BtnGuns));
  auto buyPrice = [&] {
    return W().BtnOtherItem->findChild("BuyItem/Price")->getComponent<gw::ui::Text>()->text;
  };
  EXPECT_EQ(buyPrice(), "$100") << "the shown item's price";
  EXPECT_EQ(store().getInt(PrefKeys::upgradegrenade), 1) << "the first item page gives both items level 1";
  EXPECT_EQ(store().getInt(PrefKeys::upgradearmor), 1);
  m().Buy_OtherItem();
  ASSERT_TRUE(on(W().SWantoBuyOtherItem));
  EXPECT_TRUE(W().SWantoBuyOtherItem->findChild("Panel/Armor")->activeSelf());
  EXPECT_FALSE(W().SWantoBuyOtherItem->findChild("Panel/Grenade")->activeSelf());
  m().YesBuyOtherItem();
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 0);
  EXPECT_EQ(store().getInt(PrefKeys::TotalArmor), 1);
  EXPECT_EQ(text(W().TxtTotalArmor), "1");

  // At 40 each, the purse of 100 pays for two grenades. Every purchase needs its own question and
  // confirmation.
  W().grenadePrice = 40;
  purse(100, 0);
  m().openOtherItem("grenade");
  EXPECT_EQ(buyPrice(), "$40");
  m().Buy_OtherItem();
  m().YesBuyOtherItem();
  m().Buy_OtherItem();
  m().YesBuyOtherItem();
  EXPECT_EQ(store().getInt(PrefKeys::TotalGarnade), 2);
  // Builds a new scene, so the prices set by hand above are gone with the old one and only the
  // saved counts carry over.
  open();
  EXPECT_EQ(text(W().TxtTotalGarnade), "2") << "the armory reads the count again when it opens";
  EXPECT_TRUE(on(W().CSliders)) << "the gun's bars are back after an item was shown";
}

TEST_F(Armory, ItemUpgradesCostMedalsByLevelUpToFour) {
  purse(0, 10000);
  // Opening the item page gives the item level 1, so the loop starts there and pays
  // OtherItemPrice[1], [2] and [3]. The confirmation after the loop meets level 4 and must leave
  // it alone.
  m().openOtherItem("grenade");
  for (int level = 1; level <= 3; ++level) {
    const int medals = PlayerPref::TotalMedal;
    m().ItemUpgrade();
    ASSERT_TRUE(on(W().SWantoUpgradeItem));
    EXPECT_TRUE(W().SWantoUpgradeItem->findChild("Panel/ADS")->activeSelf());
    m().YesUpgradeItem();
    EXPECT_EQ(PlayerPref::TotalMedal, medals - W().OtherItemPrice[std::size_t(level)]);
    EXPECT_EQ(store().getInt(PrefKeys::upgradegrenade), level + 1);
    EXPECT_EQ(on(W().ItemUpgrade), level + 1 < 4);
  }
  m().YesUpgradeItem();
  EXPECT_EQ(store().getInt(PrefKeys::upgradegrenade), 4);
}

TEST_F(Armory, OfflineTheGunConfirmationsAdIsDimmedAndDisabled) {
  // Set after the armory is already open, so the connection has to be looked at when the
  // confirmation is shown, not once at start-up.
  gw::platform::platformOf(*w)->system.setForceOffline(true);
  purse(10000, 0);
  m().SelectGun(2);
  m().Buy_Gun();
  gw::Object* ads = W().SWantoBuyGun->findChild("Panel/ADS");
  ASSERT_NE(ads, nullptr);
  EXPECT_FALSE(ads->getComponent<gw::ui::Button>()->interactable);
  EXPECT_EQ(ads->getComponent<gw::ui::Image>()->color, m().ColorDark);
  EXPECT_EQ(ads->findChild("icon")->getComponent<gw::ui::Image>()->color, m().ColorLowAlpha);
}

TEST_F(Armory, TheFirstRunsTourSpendsTheGrantOnceAndNeverBelowZero) {
  store().setInt(PrefKeys::TotalDoller, 0);
  // The world is dropped before its store is replaced. The store dropped on the next line is the
  // one from SetUp; the one from before the test is still held for TearDown.
  w.reset();
  gw::installPrefs(gw::Prefs::openInMemory());  // a fresh installation: the tour is on
  open();
  EXPECT_FALSE(on(W().primary));
  EXPECT_FALSE(on(W().BtnGuns));
  EXPECT_TRUE(on(m().WLock[0]));
  EXPECT_TRUE(on(m().WPrice[1]));
  // The empty store has been given 100 in cash by the time the armory is open, and the two tour
  // steps below spend it to nothing.
  EXPECT_EQ(PlayerPref::TotalDoller, 100);
  m().Tutorial_Gun1();
  m().Tutorial_Gun2();
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 0);
  EXPECT_EQ(store().getInt(PrefKeys::TotalMedal), 0);
  // Runs both steps again with nothing left. Charging a second time would take the totals below
  // zero, and granting again would leave them above it.
  m().Tutorial_Gun1();
  m().Tutorial_Gun2();
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 0);
  EXPECT_EQ(store().getInt(PrefKeys::TotalMedal), 0);
}

}  // namespace
