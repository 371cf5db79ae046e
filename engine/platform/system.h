// Platform services that need no window: network reachability, opening a URL and sharing a text
// through the system opener (started directly, never through a shell), the quit request, the
// quality level and the platform / application identifier queries.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gw::platform {

// Starts a program with an argument vector (argv[0] is looked up on PATH). Returns true when the
// process was started. Tests inject their own to record the call instead of starting anything.
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

class System {
 public:
  System();

  // True when some non-loopback interface is up with an IPv4 or IPv6 address, unless forced
  // offline. Checked afresh on each call (cheap: one getifaddrs).
  bool reachable() const;
  void setForceOffline(bool on) { forceOffline_ = on; }
  bool forceOffline() const { return forceOffline_; }

  // Opens an http(s) URL in the browser. Anything else is refused with one log line and false.
  bool openUrl(std::string_view url);
  // Shares a text with a subject. On desktop this opens a mail draft (the stand-in for the
  // phone's send sheet); the text travels percent-encoded in one argument.
  bool shareText(std::string_view subject, std::string_view text);
  // Replaces the process starter (tests). An empty function restores the real one.
  void setSpawner(Spawner spawner);

  // The game loop polls this and leaves at the end of the frame.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Quality level 0 (lowest) .. 5; out-of-range values are clamped.
  void setQualityLevel(int level);
  int qualityLevel() const { return quality_; }

  static bool isAndroid();
  static std::string_view applicationIdentifier();  // "com.gravewick.game"
  static std::string_view platformName();           // "Linux" on this desktop build

 private:
  Spawner spawner_;
  // Read by the ads SDK's thread.
  std::atomic<bool> forceOffline_{false};
  bool quitRequested_ = false;
  int quality_ = 2;
};

// True for an absolute http:// or https:// URL with a host and no whitespace or control bytes.
bool isHttpUrl(std::string_view url);
// Percent-encodes everything but unreserved characters (RFC 3986).
std::string percentEncode(std::string_view text);
// The real starter: posix_spawnp with the given argument vector, no shell, reaped in the
// background so no defunct child process is left.
bool spawnDetached(const std::vector<std::string>& argv);

}  // namespace gw::platform
