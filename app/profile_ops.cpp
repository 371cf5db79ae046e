#include "app/profile_ops.h"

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

bool writeField(const FieldPtr& f, const json& v) {
  if (auto* p = std::get_if<int*>(&f)) {
    if (!v.is_number_integer()) return false;
    **p = v.get<int>();
  } else if (auto* p = std::get_if<float*>(&f)) {
    if (!v.is_number()) return false;
    **p = v.get<float>();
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
    if (r.contains("set") && !writeField(it->second, r["set"])) return driverError("value does not fit " + name);
    return json{{"ok", true}, {"field", name}, {"value", readField(it->second)}};
  });
  driver.addOp("prefs", [](const json& r) {
    if (!r.contains("key") || !r["key"].is_string()) return driverError("key must be a string");
    std::string key = r["key"].get<std::string>();
    Prefs& p = prefs();
    if (r.contains("setInt")) {
      if (!r["setInt"].is_number_integer()) return driverError("setInt takes an integer");
      p.setInt(key, r["setInt"].get<int>());
    } else if (r.contains("setFloat")) {
      if (!r["setFloat"].is_number()) return driverError("setFloat takes a number");
      p.setFloat(key, r["setFloat"].get<float>());
    }
    if (!p.hasKey(key)) return json{{"ok", true}, {"key", key}, {"present", false}, {"value", 0}};
    bool isFloat = p.isFloat(key);
    json value = isFloat ? json(p.getFloat(key)) : json(p.getInt(key));
    return json{{"ok", true}, {"key", key}, {"present", true}, {"type", isFloat ? "float" : "int"}, {"value", value}};
  });
}

}  // namespace gw::app
