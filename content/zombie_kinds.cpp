#include "content/zombie_kinds.h"

#include <cmath>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/data_path.h"
#include "engine/core/log.h"

namespace content {

namespace {

using nlohmann::json;

constexpr const char* kRequired[] = {"walker", "runner", "hunter", "soldier"};

// One number of an entry: its key, unit (for the fault line), limits and where it goes.
struct NumberField {
  const char* key;
  const char* unit;
  float lo, hi;
  bool required;
  // Gives the place to write to in the kind being read. Null in the rows that set `count`, so test
  // `count` before calling it.
  float* (*slot)(ZombieKind&);
  int* (*count)(ZombieKind&) = nullptr;  // a whole number instead
};

// A new number needs only a row here: reading, limits, messages and the allowed keys follow from
// it. A key need not match its member, as "attackDistance" is stored in npc.shootRange. A field
// that is not required keeps the struct's default when left out.
const std::vector<NumberField>& numberFields() {
  static const std::vector<NumberField> fields = {
      {"hitPoints", "hit points", 1, 10000, true, [](ZombieKind& k) { return &k.npc.hitPoints; }},
      {"strikeDamage", "hit points", 0, 1000, true, [](ZombieKind& k) { return &k.npc.strikeDamage; }},
      {"strikeRate", "s", 0.05f, 10, true, [](ZombieKind& k) { return &k.npc.strikeRate; }},
      {"strikeRange", "m", 0.5f, 200, true, [](ZombieKind& k) { return &k.npc.strikeRange; }},
      {"attackDistance", "m", 0.5f, 100, true, [](ZombieKind& k) { return &k.npc.shootRange; }},
      {"burstShots", "shots", 1, 10, true, nullptr, [](ZombieKind& k) { return &k.npc.burstShots; }},
      {"burstExtra", "shots", 0, 10, true, nullptr, [](ZombieKind& k) { return &k.npc.burstExtra; }},
      {"agentRadius", "m", 0.1f, 1.5f, true, [](ZombieKind& k) { return &k.npc.agentRadius; }},
      {"walkSpeed", "m/s", 0.1f, 10, true, [](ZombieKind& k) { return &k.walkSpeed; }},
      {"runSpeed", "m/s", 0.1f, 15, true, [](ZombieKind& k) { return &k.runSpeed; }},
      {"sightRange", "m", 1, 200, true, [](ZombieKind& k) { return &k.sightRange; }},
      {"hearingRange", "m", 0, 200, true, [](ZombieKind& k) { return &k.hearingRange; }},
      {"aimAngle", "degrees", 1, 90, true, [](ZombieKind& k) { return &k.aimAngle; }},
      {"eyeHeight", "m", 0.2f, 2.5f, true, [](ZombieKind& k) { return &k.eyeHeight; }},
      {"walkStepTime", "s", 0.1f, 3, true, [](ZombieKind& k) { return &k.walkStepTime; }},
      {"runStepTime", "s", 0.1f, 3, true, [](ZombieKind& k) { return &k.runStepTime; }},
      {"moanEvery", "s", 0.5f, 60, false, [](ZombieKind& k) { return &k.moanEvery; }},
      {"moanChance", "", 0, 1, false, [](ZombieKind& k) { return &k.moanChance; }},
      {"footstepVolume", "", 0, 1, false, [](ZombieKind& k) { return &k.footstepVolume; }},
  };
  return fields;
}

// Streaming drops trailing zeros: 0.5 shows as "0.5", where std::to_string would give "0.500000".
std::string show(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Collects every fault of the file, each as "field \"path\" what".
struct Checker {
  std::vector<std::string> faults;

  // Records the fault and lets reading go on, so one run reports them all, such as: field
  // "kinds[2].walkSpeed" is missing.
  void fail(const std::string& path, const std::string& what) {
    faults.push_back("field \"" + path + "\" " + what);
  }

  // `out` is written only for a valid value; otherwise it keeps its default. The result says
  // whether it was written.
  bool flag(const json& o, const char* key, const std::string& at, bool required, bool& out) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) fail(at + key, "is missing");
      return false;
    }
    if (!it->is_boolean()) {
      fail(at + key, "must be true or false");
      return false;
    }
    out = it->get<bool>();
    return true;
  }
  void text(const json& o, const char* key, const std::string& at, bool required, std::string& out) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) fail(at + key, "is missing");
      return;
    }
    // An empty string is a fault even for an optional field; to go without one, leave the key out.
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
      return fail(at + key, "must be a non-empty text");
    out = it->get<std::string>();
  }
  void texts(const json& o, const char* key, const std::string& at, std::vector<std::string>& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_array()) return fail(at + key, "must be a list of sound names");
    // Faults name the element, such as "moans[1]", and the good elements around it are still
    // added.
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& e = (*it)[i];
      if (!e.is_string() || e.get_ref<const std::string&>().empty())
        fail(at + key + "[" + std::to_string(i) + "]", "must be a non-empty text");
      else
        out.push_back(e.get<std::string>());
    }
  }
  void color(const json& o, const char* key, const std::string& at, glm::vec4& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    bool good = it->is_array() && it->size() == 3;
    // The type is tested before the value, because get<double>() throws on something that is not a
    // number. The loop stops at the first bad part.
    for (std::size_t i = 0; good && i < 3; ++i)
      good = (*it)[i].is_number() && (*it)[i].get<double>() >= 0.0 && (*it)[i].get<double>() <= 1.0;
    if (!good) return fail(at + key, "must be [r, g, b], each from 0 to 1");
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), 1.0f};
  }
  // Checks presence, type, wholeness and range in that order and stops at the first that fails, so
  // a field gets at most one fault here.
  void number(const json& o, const NumberField& f, const std::string& at, ZombieKind& k) {
    auto it = o.find(f.key);
    const std::string path = at + f.key;
    if (it == o.end()) {
      if (f.required) fail(path, "is missing");
      return;
    }
    // A field without a unit gets no trailing space in its message.
    const std::string unit = *f.unit ? std::string(" ") + f.unit : std::string();
    const std::string range = "from " + show(f.lo) + " to " + show(f.hi) + unit;
    const bool whole = f.count != nullptr;
    if (!it->is_number())
      return fail(path, std::string("must be a ") + (whole ? "whole " : "") + "number " + range);
    const double v = it->get<double>();
    // Goes by value, not by JSON type: 3.0 passes as a whole number, 2.5 does not.
    if (whole && v != std::floor(v))
      return fail(path, "must be a whole number " + range + " (is " + show(float(v)) + ")");
    // Hit points of 0 are reported as: must be from 1 to 10000 hit points (is 0). The range is
    // checked before the casts below, which keeps the int conversion from overflowing.
    if (!(v >= f.lo && v <= f.hi)) return fail(path, "must be " + range + " (is " + show(float(v)) + ")");
    if (whole)
      *f.count(k) = static_cast<int>(v);
    else
      *f.slot(k) = static_cast<float>(v);
  }
};

const std::set<std::string>& knownKeys() {
  static const std::set<std::string> keys = [] {
    // Keys that are not numbers are listed by hand: a new one read in readKind() must be added
    // here too, or it is refused as unknown.
    std::set<std::string> s = {"kind",        "template",     "side",     "melee",      "strikeSound",
                               "huntsPlayer", "followsOnUse", "stayBeep", "followBeep", "moans",
                               "alertSounds", "footsteps",    "look"};
    for (const NumberField& f : numberFields()) s.insert(f.key);
    return s;
  }();
  return keys;
}

// Reads on past faults, so `k` may be half filled on return; the caller must look at the Checker's
// faults before using it.
void readKind(Checker& c, const json& e, const std::string& at, ZombieKind& k) {
  for (auto it = e.begin(); it != e.end(); ++it)
    if (!knownKeys().count(it.key())) c.fail(at + it.key(), "is not a field of a kind");
  c.text(e, "kind", at, true, k.kind);
  c.text(e, "template", at, true, k.templateName);
  std::string side;
  c.text(e, "side", at, true, side);
  // An empty `side` means text() has already reported it, so it is not reported twice.
  if (!side.empty() && side != "zombie" && side != "player")
    c.fail(at + "side", "must be \"zombie\" or \"player\"");
  k.zombie = side != "player";
  for (const NumberField& f : numberFields()) c.number(e, f, at, k);
  c.flag(e, "melee", at, true, k.npc.melee);
  c.flag(e, "huntsPlayer", at, true, k.huntsPlayer);
  c.flag(e, "followsOnUse", at, false, k.followsOnUse);
  c.text(e, "strikeSound", at, false, k.npc.strikeSound);
  c.text(e, "stayBeep", at, false, k.stayBeep);
  c.text(e, "followBeep", at, false, k.followBeep);
  c.texts(e, "moans", at, k.moans);
  c.texts(e, "alertSounds", at, k.alertSounds);
  c.texts(e, "footsteps", at, k.footsteps);
  // Equal values pass. Walking at 1.5 and running at 1.2 is a fault, as is a running step that
  // takes longer than a walking one.
  if (k.runSpeed < k.walkSpeed) c.fail(at + "runSpeed", "must not be below walkSpeed");
  if (k.runStepTime > k.walkStepTime) c.fail(at + "runStepTime", "must not be above walkStepTime");
  if (auto look = e.find("look"); look != e.end()) {
    const std::string la = at + "look.";
    // Leaves the whole function, so anything that must be read in any case belongs above this
    // block.
    if (!look->is_object()) return c.fail(at + "look", "must be an object");
    for (auto it = look->begin(); it != look->end(); ++it)
      if (it.key() != "skin" && it.key() != "shirt" && it.key() != "pants" && it.key() != "tornSleeve" &&
          it.key() != "uniform")
        c.fail(la + it.key(), "is not a field of a look");
    c.color(*look, "skin", la, k.npc.look.skin);
    c.color(*look, "shirt", la, k.npc.look.shirt);
    c.color(*look, "pants", la, k.npc.look.pants);
    c.flag(*look, "tornSleeve", la, false, k.npc.look.tornSleeve);
    // Unlike the other parts of the look, this one is stored on the kind itself, not in npc.look.
    c.flag(*look, "uniform", la, false, k.uniform);
  }
}

// The name serves as the template name too, and the numbers stay at the struct's defaults. Only
// the soldier is not a zombie.
ZombieKinds standIns() {
  ZombieKinds t;
  for (const char* name : kRequired) {
    ZombieKind k;
    k.kind = k.templateName = name;
    // Compared as string_view, since == on two char pointers would compare addresses.
    k.zombie = std::string_view(name) != "soldier";
    t.kinds.push_back(k);
  }
  return t;
}

}  // namespace

// Returns the first match or null. The pointer goes into `kinds`, so it is good only while that
// vector lives and is not changed.
const ZombieKind* ZombieKinds::find(std::string_view kind) const {
  for (const ZombieKind& k : kinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

std::optional<ZombieKinds> parseZombieKinds(std::string_view text, std::string_view fileName) {
  const std::string prefix = "zombie kinds: " + std::string(fileName) + ": ";
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    gw::logLine(prefix + "is not valid JSON");
    return std::nullopt;
  }
  Checker c;
  ZombieKinds table;
  // Stays null unless the top level is an object with a non-empty "kinds" list, so the loop and
  // the check for required kinds run only on something that can be read.
  const json* kinds = nullptr;
  if (!root.is_object())
    c.faults.push_back("the top level must be an object");
  else if (auto it = root.find("kinds"); it == root.end())
    c.fail("kinds", "is missing");
  else if (!it->is_array() || it->empty())
    c.fail("kinds", "must be a list of kinds");
  else
    kinds = &*it;
  if (kinds) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < kinds->size(); ++i) {
      const std::string at = "kinds[" + std::to_string(i) + "].";
      const json& e = (*kinds)[i];
      if (!e.is_object()) {
        c.fail("kinds[" + std::to_string(i) + "]", "must be an object");
        continue;
      }
      ZombieKind k;
      readKind(c, e, at, k);
      // The name is noted even when the entry has other faults, so a broken "walker" is not also
      // reported as absent. A nameless entry is left out, as text() has reported it.
      if (!k.kind.empty() && !seen.insert(k.kind).second)
        c.fail(at + "kind", "\"" + k.kind + "\" is given twice");
      // Entries with faults are added too; that does no harm, because the table is returned only
      // when there are no faults.
      table.kinds.push_back(std::move(k));
    }
    for (const char* name : kRequired)
      if (!seen.count(name)) c.fail("kinds", std::string("has no kind \"") + name + "\"");
  }
  if (c.faults.empty()) return table;
  for (const std::string& f : c.faults) gw::logLine(prefix + f);
  return std::nullopt;
}

const ZombieKinds& zombieKinds() {
  // Built on the first call and kept, so a later change to the file is not seen until the program
  // starts again.
  static const ZombieKinds table = [] {
    const auto file = gw::dataFile("zombies.json");
    const auto text = gw::readText(file);
    if (!text) {
      gw::logLine("zombie kinds: " + file.string() + " cannot be read");
      return standIns();
    }
    // Only the file's name is passed, to head the log lines; the faults are already logged when
    // this returns nothing.
    if (auto t = parseZombieKinds(*text, file.filename().string())) return *t;
    return standIns();
  }();
  return table;
}

}  // namespace content
