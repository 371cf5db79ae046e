#include "app/profile_ops.h"

#include <cfloat>
#include <climits>
#include <variant>

#include "app/driver.h"
#include "engine/prefs/prefs.h"
#include "state/PlayerPref.h"

namespace gw::app {

using nlohmann::json;

namespace {

using FieldPtr = std::variant<int*, float*, bool*, std::string*>;

// Every plain field of the session record, by its own name.
const std::map<std::string, FieldPtr>& sessionFields() {
  static const std::map<std::string, FieldPtr> fields = {
#define F(name) {#name, &PlayerPref::name}
      F(Fov), F(Score), F(Health), F(Remaining_Bullet), F(Range_AutoFire), F(TotalEnemy), F(KillEnemy),
      F(BulletLeft), F(Ammo), F(LevelNo), F(TotalDoller), F(TotalMedal), F(TotalGrenade), F(TotalArmor),
      F(MissionNo), F(TotalEnemyKills), F(HeadShoot), F(TotalHeadShoot), F(TotalQuest), F(primarygun),
      F(secondarygun), F(CurrentGunIndex), F(CurrentWeapon), F(RewardedBonus), F(DefuseBombTime),
      F(ExtraTask_achivement), F(TotalExtraTask), F(Total_Enemy_Instantitale), F(TotalTimePlayed),
      F(Sensitivity), F(is_apply_chang), F(Use_AutoFire), F(AutoFire), F(IsGameOver), F(IsGamePause),
      F(IsSoundOn), F(IsMusicOn), F(IsQualityLow), F(IsZoom), F(IsPickArmor), F(IsStartArmor),
      F(IsComeFromMenu), F(IsReplayGame), F(isGarnadeThrough), F(isMinesTextShow), F(isExtraItemPick),
      F(isSkipCamera), F(CurrentWeaponName), F(RewardedBonusType), F(MissionTask), F(MissionName),
#undef F
  };
  return fields;
}

json readField(const FieldPtr& f) {
  return std::visit([](auto* p) { return json(*p); }, f);
}

// Mission numbers index the mission tables and name data files and saved keys: beyond this they
// are no mission, only arithmetic at its limits.
constexpr long long kLastMissionNumber = 100000;

bool writeField(const std::string& name, const FieldPtr& f, const json& v) {
  if (auto* p = std::get_if<int*>(&f)) {
    const bool mission = name == "MissionNo" || name == "LevelNo";
    auto i = mission ? wholeIn(v, 0, kLastMissionNumber) : wholeIn(v, INT_MIN, INT_MAX);
    if (!i) return false;
    **p = static_cast<int>(*i);
  } else if (auto* p = std::get_if<float*>(&f)) {
    auto x = finiteIn(v, -FLT_MAX, FLT_MAX);
    if (!x) return false;
    **p = static_cast<float>(*x);
  } else if (auto* p = std::get_if<bool*>(&f)) {
    if (!v.is_boolean()) return false;
    **p = v.get<bool>();
  } else if (auto* p = std::get_if<std::string*>(&f)) {
    if (!v.is_string()) return false;
    **p = v.get<std::string>();
  }
  return true;
}

}  // namespace

void addProfileOps(Driver& driver) {
  driver.addOp("session", [](const json& r) {
    if (!r.contains("field") || !r["field"].is_string()) return driverError("field must be a string");
    std::string name = r["field"].get<std::string>();
    auto it = sessionFields().find(name);
    if (it == sessionFields().end()) return driverError("no session field " + name);
    if (r.contains("set") && !writeField(name, it->second, r["set"])) return driverError("value does not fit " + name);
    return json{{"ok", true}, {"field", name}, {"value", readField(it->second)}};
  });
  driver.addOp("prefs", [](const json& r) {
    if (!r.contains("key") || !r["key"].is_string()) return driverError("key must be a string");
    std::string key = r["key"].get<std::string>();
    Prefs& p = prefs();
    // The store holds 32-bit values: a number beyond them is refused, not wrapped.
    if (r.contains("setInt")) {
      auto i = wholeIn(r["setInt"], INT_MIN, INT_MAX);
      if (!i) return driverError("setInt takes a whole number -2147483648..2147483647");
      p.setInt(key, static_cast<int>(*i));
    } else if (r.contains("setFloat")) {
      auto x = finiteIn(r["setFloat"], -FLT_MAX, FLT_MAX);
      if (!x) return driverError("setFloat takes a finite number within the 32-bit float range");
      p.setFloat(key, static_cast<float>(*x));
    }
    if (!p.hasKey(key)) return json{{"ok", true}, {"key", key}, {"present", false}, {"value", 0}};
    bool isFloat = p.isFloat(key);
    json value = isFloat ? json(p.getFloat(key)) : json(p.getInt(key));
    return json{{"ok", true}, {"key", key}, {"present", true}, {"type", isFloat ? "float" : "int"}, {"value", value}};
  });
}

}  // namespace gw::app
