/*
 * Checks the input state that platform events feed and the System calls that reach outside the
 * game. Input tests alternate events with beginFrame, which drops the edges and moves touches on
 * to their next phase. The open and share test replaces the spawner, so each call is recorded as
 * an argument list and no program starts.
 */
#include <gtest/gtest.h>

#include "engine/platform/input.h"
#include "engine/platform/system.h"

using namespace gw::platform;

TEST(InputState, EdgesLastOneFrameAndTapsAreNotLost) {
  InputState in;
  in.beginFrame();
  in.setKey(Key::Space, true);
  EXPECT_TRUE(in.held(Key::Space));
  EXPECT_TRUE(in.pressed(Key::Space));
  in.beginFrame();
  EXPECT_TRUE(in.held(Key::Space));
  EXPECT_FALSE(in.pressed(Key::Space));
  in.setKey(Key::Space, false);
  EXPECT_TRUE(in.released(Key::Space));
  // Press and release inside one frame: both edges show, nothing stays held.
  in.beginFrame();
  in.setMouseButton(MouseButton::Left, true);
  in.setMouseButton(MouseButton::Left, false);
  EXPECT_TRUE(in.pressed(MouseButton::Left));
  EXPECT_TRUE(in.released(MouseButton::Left));
  EXPECT_FALSE(in.held(MouseButton::Left));
}

TEST(InputState, FocusLossReleasesEverythingAndTouchesEnd) {
  InputState in;
  in.setKey(Key::W, true);
  in.touch(7, {10, 20}, TouchPhase::Began);
  // beginFrame turns Began into Moved without a new event, so a resting finger stays listed.
  in.beginFrame();
  ASSERT_EQ(in.touches.size(), 1u);
  EXPECT_EQ(in.touches[0].phase, TouchPhase::Moved);
  in.releaseAll();
  EXPECT_FALSE(in.held(Key::W));
  EXPECT_TRUE(in.released(Key::W));
  // The ended touch stays listed until the next beginFrame, so one frame can still see it end.
  EXPECT_EQ(in.touches[0].phase, TouchPhase::Ended);
  in.beginFrame();
  EXPECT_TRUE(in.touches.empty());
}

TEST(System, ForceOfflineOverridesTheRealCheck) {
  System sys;
  (void)sys.reachable();  // whatever this machine has; must not crash
  sys.setForceOffline(true);
  EXPECT_FALSE(sys.reachable());
}

TEST(System, UrlValidation) {
  struct Case {
    const char* url;
    bool ok;
  };
  // Only http and https pass, in either letter case. A missing host or one that starts with a dash
  // is refused, and so is a space or line break in the path.
  const Case cases[] = {
      {"https://play.example.com/store/apps/details?id=com.gravewick.game", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/a#b", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://-oProxyCommand=x", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n", false},
      {"--help", false},
      {"", false},
      {"mailto:someone@example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isHttpUrl(c.url), c.ok) << c.url;
}

TEST(System, OpenAndShareUseTheArgumentVectorNeverAShell) {
  System sys;
  std::vector<std::vector<std::string>> calls;
  sys.setSpawner([&](const std::vector<std::string>& argv) {
    calls.push_back(argv);
    return true;
  });
  EXPECT_FALSE(sys.openUrl("https://example.com/x?a=1;rm -rf"));  // has a space
  EXPECT_FALSE(sys.openUrl("ftp://example.com"));
  EXPECT_TRUE(sys.openUrl("https://example.com/x?a=1;b"));
  EXPECT_TRUE(sys.shareText("Gravewick", "Play with me & win"));
  // Four calls leave two entries: a refused address never reaches the spawner.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", "https://example.com/x?a=1;b"}));
  EXPECT_EQ(calls[1][0], "xdg-open");
  // The escapes keep the text inside the body; a bare & would start another mail field.
  EXPECT_EQ(calls[1][1], "mailto:?subject=Gravewick&body=Play%20with%20me%20%26%20win");
}

TEST(System, Identity) {
  EXPECT_FALSE(System::isAndroid());
  EXPECT_EQ(System::applicationIdentifier(), "com.gravewick.game");
  System sys;
  // Levels stop at 5, so 9 is stored as 5.
  sys.setQualityLevel(9);
  EXPECT_EQ(sys.qualityLevel(), 5);
  EXPECT_FALSE(sys.quitRequested());
  sys.requestQuit();
  EXPECT_TRUE(sys.quitRequested());
}
