/*
 * Moves the scalar settings between the saved profile and their static fields, guided by one
 * table. load() and set() both pass a value through legal() before store() puts it in its field,
 * and get() reads the field back through fetch(). An entry's position in the table is its only tie
 * to a field, so the table and both switches must keep the same order.
 */
#include "state/ControlSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/prefs.h"

namespace ControlSettings {
namespace {

// Columns: key, kind, minimum, maximum, default. A new entry needs a case of the same index in
// store() and in fetch().
constexpr Entry kEntries[] = {
    {"ctl.lookX", Kind::Float, 0.2f, 3.0f, 1.0f},
    {"ctl.lookY", Kind::Float, 0.2f, 3.0f, 1.0f},
    {"ctl.invertTouch", Kind::Switch, 0, 1, 0},
    {"ctl.invertMouse", Kind::Switch, 0, 1, 0},
    {"ctl.invertPad", Kind::Switch, 0, 1, 0},
    {"ctl.fov", Kind::Int, 60, 100, 60},
    {"ctl.assistTouch", Kind::Switch, 0, 1, 1},
    {"ctl.assistPad", Kind::Switch, 0, 1, 1},
    {"ctl.frameCap", Kind::Int, 0, 60, 0},
    {"ctl.pauseOnFocusLoss", Kind::Switch, 0, 1, 1},
    {"ctl.crouchToggle", Kind::Switch, 0, 1, 1},
    {"ctl.scopeToggle", Kind::Switch, 0, 1, 1},
    {"ctl.touchOpacity", Kind::Float, 0.2f, 1.0f, 1.0f},
    {"ctl.touchMirror", Kind::Switch, 0, 1, 0},
};

// The static field behind each entry, in the table's order.
void store(std::size_t i, float v) {
  const bool on = v != 0.0f;
  const int n = static_cast<int>(std::lround(v));
  switch (i) {
    case 0:
      lookX = v;
      break;
    case 1:
      lookY = v;
      break;
    case 2:
      invertTouch = on;
      break;
    case 3:
      invertMouse = on;
      break;
    case 4:
      invertPad = on;
      break;
    case 5:
      fieldOfView = n;
      break;
    case 6:
      assistTouch = on;
      break;
    case 7:
      assistPad = on;
      break;
    case 8:
      frameCap = n;
      break;
    case 9:
      pauseOnFocusLoss = on;
      break;
    case 10:
      crouchToggle = on;
      break;
    case 11:
      scopeToggle = on;
      break;
    case 12:
      touchOpacity = v;
      break;
    case 13:
      touchMirror = on;
      break;
    default:
      break;
  }
}
// Checks the count only; the order of the cases has to be kept by hand.
static_assert(std::size(kEntries) == 14, "store() covers every entry");

float fetch(std::size_t i) {
  switch (i) {
    case 0:
      return lookX;
    case 1:
      return lookY;
    case 2:
      return invertTouch;
    case 3:
      return invertMouse;
    case 4:
      return invertPad;
    case 5:
      return float(fieldOfView);
    case 6:
      return assistTouch;
    case 7:
      return assistPad;
    case 8:
      return float(frameCap);
    case 9:
      return pauseOnFocusLoss;
    case 10:
      return crouchToggle;
    case 11:
      return scopeToggle;
    case 12:
      return touchOpacity;
    case 13:
      return touchMirror;
    default:
      return 0.0f;
  }
}

// The entry must be an element of kEntries itself, not a copy, since the index comes from its
// address. That is why the loops here take entries by reference.
std::size_t indexOf(const Entry* e) { return static_cast<std::size_t>(e - kEntries); }

float legal(const Entry& e, float v) {
  // Comes before the clamp because std::clamp would let a NaN through. An infinity becomes the
  // default too, not the nearer end of the range.
  if (!std::isfinite(v)) v = e.def;
  v = std::clamp(v, e.min, e.max);
  if (e.kind == Kind::Switch) return v >= 0.5f ? 1.0f : 0.0f;
  if (e.kind == Kind::Int) {
    if (e.key == "ctl.frameCap") {
      // The nearest of the allowed caps.
      int best = 0;
      // Starts from 0 and moves only to a strictly nearer cap, so ties keep the earlier choice: 15
      // stays 0, 45 gives 30, 46 gives 60.
      for (int c : kFrameCaps)
        if (std::abs(float(c) - v) < std::abs(float(best) - v)) best = c;
      return float(best);
    }
    return std::round(v);
  }
  return v;
}

}  // namespace

std::span<const Entry> entries() { return kEntries; }

const Entry* entry(std::string_view key) {
  for (const Entry& e : kEntries)
    if (e.key == key) return &e;
  return nullptr;
}

void load() {
  const gw::Prefs& p = gw::prefs();
  for (const Entry& e : kEntries) {
    float v = e.def;
    // The stored type follows the kind, matching what set() writes. A value that legal() corrects
    // is applied but not written back to the profile.
    if (p.hasKey(e.key))
      v = e.kind == Kind::Float ? p.getFloat(e.key, e.def) : float(p.getInt(e.key, int(e.def)));
    store(indexOf(&e), legal(e, v));
  }
}

bool set(std::string_view key, float value) {
  const Entry* e = entry(key);
  if (!e) return false;
  const float v = legal(*e, value);
  store(indexOf(e), v);
  // The corrected value is what gets saved: set("ctl.fov", 120) applies and stores 100. legal()
  // has already made switches and ints whole, so the cast loses nothing.
  if (e->kind == Kind::Float)
    gw::prefs().setFloat(e->key, v);
  else
    gw::prefs().setInt(e->key, static_cast<int>(v));
  return true;
}

float get(std::string_view key) {
  const Entry* e = entry(key);
  // An unknown key gives 0, which is also a valid value of several settings; entry() tells the two
  // apart.
  return e ? fetch(indexOf(e)) : 0.0f;
}

// Goes through set(), so the defaults are written to the profile and applied at once. Only table
// entries are touched: bindings and touch places keep their saved values even with the default
// prefix.
void restoreDefaults(std::string_view prefix) {
  for (const Entry& e : kEntries)
    if (e.key.starts_with(prefix)) set(e.key, e.def);
}

// For example, action "fire" gives "ctl.key.fire".
std::string bindingKey(std::string_view action) {
  return std::string(kPrefix) + "key." + std::string(action);
}
std::string padKey(std::string_view action) { return std::string(kPrefix) + "pad." + std::string(action); }
std::string touchKey(std::string_view control, std::string_view field) {
  return std::string(kPrefix) + "touch." + std::string(control) + "." + std::string(field);
}

}  // namespace ControlSettings
