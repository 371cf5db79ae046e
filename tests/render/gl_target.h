// A window with its font and renderer for the tests that draw for real. They run under a virtual
// display (ctest starts them through tools/screenshot.sh): no window is a failure, never a skip.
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
  std::string error;  // why the window, the font or the renderer failed (the test fails)
};

inline GlTarget openGlTarget() {
  GlTarget t;
  if (!std::getenv("DISPLAY")) {
    t.error = "no display: run it under tools/screenshot.sh";
    return t;
  }
  t.window = platform::Window::open({}, &t.error);
  if (!t.window) return t;
  t.font = render::FontAtlas::load("", &t.error);
  if (t.font) t.renderer = render::Renderer::create({t.window->isGles(), t.font.get()}, &t.error);
  return t;
}

}  // namespace gw::testing
