/*
 * Two tweens start each other through the op names given as onComplete, and updatefunction applies
 * the value in between. Each leg measures from the current height, so no base height is stored:
 * from y = 10 it goes down to 5, and the next leg reads 5 and climbs back to 10.
 */
#include "game/menu/MovePointout.h"

#include "engine/tween/tween_service.h"

void MovePointout::bind(gw::Binder<MovePointout>& b) {
  b.field("from_value", &MovePointout::from_value);
  b.field("to_value", &MovePointout::to_value);
  b.op("uptodown", &MovePointout::uptodown);
  b.op("downtoup", &MovePointout::downtoup);
  b.op("updatefunction", &MovePointout::updatefunction);
}

void MovePointout::start() { uptodown(); }

void MovePointout::uptodown() {
  from_value = object().transform().position().y;
  to_value = from_value - 5.0f;
  gw::tween::ValueOptions o;
  o.onUpdate = "updatefunction";
  o.onComplete = "downtoup";
  gw::tween::valueTo(*this, from_value, to_value, 0.25f, o);
}

void MovePointout::downtoup() {
  from_value = object().transform().position().y;
  to_value = from_value + 5.0f;
  gw::tween::ValueOptions o;
  o.onUpdate = "updatefunction";
  o.onComplete = "uptodown";
  gw::tween::valueTo(*this, from_value, to_value, 0.25f, o);
}

// Rewrites y alone, so x and z keep whatever position they currently have.
void MovePointout::updatefunction(float t) {
  glm::vec3 p = object().transform().position();
  p.y = t;
  object().transform().setPosition(p);
}
