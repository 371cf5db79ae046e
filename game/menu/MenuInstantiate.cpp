/*
 * Instantiates the template once in start(); without one it logs the object's name and creates
 * nothing.
 */
#include "game/menu/MenuInstantiate.h"

#include "engine/core/log.h"

void MenuInstantiate::bind(gw::Binder<MenuInstantiate>&) {}

void MenuInstantiate::start() {
  if (!Menu) {
    gw::logLine("MenuInstantiate on " + object().name() + ": no template to create");
    return;
  }
  world().instantiate(Menu);
}
