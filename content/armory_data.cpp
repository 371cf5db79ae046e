/*
 * Turns the armory's JSON text into an ArmoryCatalog of parallel vectors, or into one logged line
 * that says what is wrong. The text goes from parseArmoryCatalog to problemIn, which checks the
 * guns in order against the kit's names, while Reader checks the numbers and keeps the first
 * complaint. armoryCatalog does the file reading on its first call, keeps the result for the rest
 * of the process, and uses standIn when reading or parsing fails.
 */
#include "content/armory_data.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/data_path.h"
#include "engine/core/log.h"
#include "kit/player_rig.h"

namespace content {

namespace {

using nlohmann::json;

// The methods return false on failure and leave the reason in problem, so calls can be chained
// with || and the text picked up once at the end.
struct Reader {
  std::string problem;

  // Keeps the first message and ignores later ones; the constant false lets a check end with
  // "return fail(...)".
  bool fail(std::string p) {
    if (problem.empty()) problem = std::move(p);
    return false;
  }
  // field is the key looked up in o, while where is the full path shown in the message. Both
  // bounds are inclusive, and out is left untouched on failure.
  bool whole(const json& o, const std::string& field, const std::string& where, int lo, int hi, int& out) {
    auto it = o.find(field);
    if (it == o.end()) return fail("field \"" + where + "\" is missing");
    // The range is tested as long long before narrowing to int, so 3000000000 is refused instead
    // of wrapping. A value written as 5.0 is a float to the JSON library and is refused too.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
      return fail("field \"" + where + "\" must be a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi));
    out = it->get<int>();
    return true;
  }
  bool prices(const json& root, const char* field, std::vector<int>& out) {
    auto it = root.find(field);
    if (it == root.end()) return fail(std::string("field \"") + field + "\" is missing");
    if (!it->is_array() || it->size() != 5)
      return fail(std::string("field \"") + field + "\" must be a list of 5 prices (levels 0 to 4)");
    for (std::size_t i = 0; i < 5; ++i) {
      int v = 0;
      // whole looks values up by key, so each list element is wrapped in a small object; the
      // separate path still makes the message say "upgradePrice[2]".
      const json one = json::object({{"v", (*it)[i]}});
      if (!whole(one, "v", std::string(field) + "[" + std::to_string(i) + "]", 0,
                 std::numeric_limits<int>::max(), v))
        return false;
      out.push_back(v);
    }
    return true;
  }
};

// An empty result means success. When a problem is returned, c may already hold the guns before
// the bad one, so the caller must drop it.
std::string problemIn(const json& root, ArmoryCatalog& c) {
  Reader r;
  if (!root.is_object()) return "the top level must be an object";
  auto guns = root.find("guns");
  const auto& kitNames = kit::gunNames();
  if (guns == root.end()) return "field \"guns\" is missing";
  if (!guns->is_array() || guns->size() != kitNames.size())
    return "field \"guns\" must be a list of the kit's " + std::to_string(kitNames.size()) + " guns";
  constexpr int kMaxPrice = std::numeric_limits<int>::max();
  for (std::size_t g = 0; g < guns->size(); ++g) {
    const json& e = (*guns)[g];
    const std::string at = "guns[" + std::to_string(g) + "].";
    if (!e.is_object()) return "field \"guns[" + std::to_string(g) + "]\" must be an object";
    auto kitName = e.find("kit");
    // Guns are matched by position, so a right name in the wrong place fails as well. For g = 3
    // the message speaks of guns[3] and the kit's gun 5.
    if (kitName == e.end() || !kitName->is_string() || kitName->get<std::string>() != kitNames[g])
      return "field \"" + at + "kit\" must be \"" + kitNames[g] + "\", the kit's gun " +
             std::to_string(g + 2);
    auto name = e.find("GunName");
    if (name == e.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
      return "field \"" + at + "GunName\" must be a non-empty text";
    auto cash = e.find("IsBuyedByDoller");
    if (cash == e.end() || !cash->is_boolean())
      return "field \"" + at + "IsBuyedByDoller\" must be true or false";
    int price = 0, bars[6] = {};
    if (!r.whole(e, "GunPrice", at + "GunPrice", 0, kMaxPrice, price)) return r.problem;
    const char* barNames[6] = {"range", "damage", "accuracy", "upgRange", "upgDamage", "upgAccuracy"};
    for (int b = 0; b < 6; ++b)
      if (!r.whole(e, barNames[b], at + barNames[b], 0, 100, bars[b])) return r.problem;
    // bars holds the base values at 0 to 2 and the upgraded ones at 3 to 5 in the same order, so b
    // + 3 is the upgrade of b. A range of 70 with upgRange 70 passes; with 69 it fails.
    for (int b = 0; b < 3; ++b)
      if (bars[b + 3] < bars[b])
        return "field \"" + at + barNames[b + 3] + "\" must not be below " + barNames[b];
    // Nothing is appended until the whole gun has passed, which keeps the vectors equally long and
    // index g on the same gun in each.
    c.kit.push_back(kitNames[g]);
    c.GunName.push_back(name->get<std::string>());
    c.IsBuyedByDoller.push_back(cash->get<bool>());
    c.GunPrice.push_back(price);
    c.range.push_back(bars[0]);
    c.damage.push_back(bars[1]);
    c.accuracy.push_back(bars[2]);
    c.upgRange.push_back(bars[3]);
    c.upgDamage.push_back(bars[4]);
    c.upgAccuracy.push_back(bars[5]);
  }
  if (!r.prices(root, "upgradePrice", c.upgradePrice) ||
      !r.prices(root, "OtherItemPrice", c.OtherItemPrice) ||
      !r.whole(root, "grenadePrice", "grenadePrice", 0, kMaxPrice, c.grenadePrice) ||
      !r.whole(root, "ArmorPrice", "ArmorPrice", 0, kMaxPrice, c.ArmorPrice))
    return r.problem;
  return {};
}

// The bars are 50 both before and after upgrade, and the upgrade and item prices are 0.
// grenadePrice and ArmorPrice are not set here, so they keep the struct's 100.
ArmoryCatalog standIn() {
  ArmoryCatalog c;
  const auto& names = kit::gunNames();
  for (std::size_t g = 0; g < 2 && g < names.size(); ++g) {
    c.kit.push_back(names[g]);
    c.GunName.push_back(names[g]);
    c.IsBuyedByDoller.push_back(true);
    c.GunPrice.push_back(0);
    for (auto* v : {&c.range, &c.damage, &c.accuracy, &c.upgRange, &c.upgDamage, &c.upgAccuracy})
      v->push_back(50);
  }
  c.upgradePrice.assign(5, 0);
  c.OtherItemPrice.assign(5, 0);
  return c;
}

}  // namespace

std::optional<ArmoryCatalog> parseArmoryCatalog(std::string_view text, std::string_view fileName) {
  const std::string name(fileName);
  // With exceptions switched off, bad JSON comes back as a discarded value, which has to be tested
  // before root is used.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    gw::logLine("armory: " + name + " is not valid JSON");
    return std::nullopt;
  }
  ArmoryCatalog c;
  if (auto problem = problemIn(root, c); !problem.empty()) {
    gw::logLine("armory: " + name + ": " + problem);
    return std::nullopt;
  }
  return c;
}

const ArmoryCatalog& armoryCatalog() {
  static const ArmoryCatalog catalog = [] {
    const auto file = gw::dataFile("armory.json");
    const auto text = gw::readText(file);
    if (!text) {
      gw::logLine("armory: " + file.string() + " cannot be read");
      return standIn();
    }
    if (auto c = parseArmoryCatalog(*text, file.string())) return *c;
    return standIn();
  }();
  return catalog;
}

}  // namespace content
