/*
 * Tells whether the machine has a usable network interface and hands links and mail drafts to the
 * desktop's opener as a child process. openUrl and shareText build an argument vector and pass it
 * to spawner_, which is spawnDetached unless setSpawner put another in its place. Links must pass
 * isHttpUrl first, while shared text goes through percentEncode. With the real starter, true means
 * that the opener started, not that it showed anything.
 */
#include "engine/platform/system.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace gw::platform {

bool isHttpUrl(std::string_view url) {
  std::string_view rest;
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    rest = url.substr(prefix.size());
    return true;
  };
  if (!startsWithNoCase("https://") && !startsWithNoCase("http://")) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  // The host runs to the first '/', '?' or '#'; it must not be empty nor start with '-' (which an
  // opener could read as an option).
  const std::size_t end = rest.find_first_of("/?#");
  // Without a delimiter end is npos and the host is all of rest. A port or user part still belongs
  // to it here.
  const std::string_view host = rest.substr(0, end);
  if (host.empty() || host.front() == '-' || host.front() == '@' || host.front() == ':') return false;
  return true;
}

std::string percentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      // The high four bits give the first digit and the low four the second: a space, 0x20,
      // becomes %20.
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

bool spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow from argv, which outlives the spawn call, and the list must end in a null
  // pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    logLine("platform: could not start " + argv[0]);
    return false;
  }
  // waitpid blocks until the child exits, so it gets a thread of its own. pid is captured by value
  // because this function may return long before that.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

System::System() : spawner_(spawnDetached) {}

bool System::reachable() const {
  if (forceOffline_) return false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // An interface can be listed without an address, so the pointer is tested before the family is
    // read through it.
    if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    const int family = a->ifa_addr->sa_family;
    if (family == AF_INET) {
      up = true;
    } else if (family == AF_INET6) {
      // A link-local address alone (fe80::/10) reaches no one beyond the cable.
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      // False here does not end the search; the loop goes on to the next address.
      up = !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
    }
  }
  freeifaddrs(list);
  return up;
}

bool System::openUrl(std::string_view url) {
  if (!isHttpUrl(url)) {
    logLine("platform: refused to open a link that is not http(s)");
    return false;
  }
  return spawner_({"xdg-open", std::string(url)});
}

bool System::shareText(std::string_view subject, std::string_view text) {
  // Encoding keeps each text inside its field: a raw '&' would start a new one, so "a&b" travels
  // as a%26b.
  const std::string mail = "mailto:?subject=" + percentEncode(subject) + "&body=" + percentEncode(text);
  return spawner_({"xdg-open", mail});
}

void System::setSpawner(Spawner spawner) { spawner_ = spawner ? std::move(spawner) : Spawner(spawnDetached); }

void System::setQualityLevel(int level) { quality_ = std::clamp(level, 0, 5); }

bool System::isAndroid() { return false; }
std::string_view System::applicationIdentifier() { return "com.gravewick.game"; }
std::string_view System::platformName() { return "Linux"; }

}  // namespace gw::platform
