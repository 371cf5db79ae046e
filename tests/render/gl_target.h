// A window with its font and renderer for the tests that draw for real (they run under Xvfb).
#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"

namespace gw::testing {

struct GlTarget {
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<render::FontAtlas> font;
  std::unique_ptr<render::Renderer> renderer;
  std::string skip;   // why there is no window here (the test skips)
  std::string error;  // why the font or renderer failed (the test fails)
};

inline GlTarget openGlTarget() {
  GlTarget t;
  if (!std::getenv("DISPLAY")) {
    t.skip = "no display";
    return t;
  }
  t.window = platform::Window::open({}, &t.skip);
  if (!t.window) return t;
  t.skip.clear();
  t.font = render::FontAtlas::load("", &t.error);
  if (t.font) t.renderer = render::Renderer::create({t.window->isGles(), t.font.get()}, &t.error);
  return t;
}

}  // namespace gw::testing
