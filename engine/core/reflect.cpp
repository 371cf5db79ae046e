/*
 * Keeps the process-wide table of type records by name and turns call arguments into typed Arg
 * values. A record enters the table through registerType when makeType builds it, and findType
 * looks it up under the same lock. Call text passes through parseCall into an operation name and a
 * raw argument, which convertArg checks against the kind the operation takes; the other convertArg
 * does this for a Value. A refused argument is reported by returning false.
 */
#include "engine/core/reflect.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace gw {

namespace {
struct Registry {
  std::mutex mutex;  // records are made lazily, on whichever thread first uses the type
  std::map<std::string, const TypeInfo*, std::less<>> byName;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

// The first record under a name stays, since emplace ignores a later duplicate. The table holds
// only the address, so the record must outlive it.
void detail::registerType(const TypeInfo& type) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.byName.emplace(type.name, &type);
}

const TypeInfo* findType(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

ParsedCall parseCall(std::string_view text) {
  ParsedCall c;
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  };
  text = trim(text);
  auto open = text.find('(');
  // Empty text stops at the npos test, so back() is never called on it. Without a closing
  // parenthesis the whole text becomes the name: "Buy(1" gives op "Buy(1" and no argument.
  if (open == std::string_view::npos || text.back() != ')') {
    c.op = std::string(text);
    return c;
  }
  c.op = std::string(trim(text.substr(0, open)));
  // The 2 leaves out both parentheses: "Buy(12)" has size 7 and open 3, so 2 characters are kept.
  std::string_view arg = trim(text.substr(open + 1, text.size() - open - 2));
  if (arg.size() >= 2 && (arg.front() == '"' || arg.front() == '\'') && arg.back() == arg.front())
    arg = arg.substr(1, arg.size() - 2);
  c.arg = std::string(arg);
  c.hasArg = !c.arg.empty();
  return c;
}

bool convertArg(ArgKind kind, const ParsedCall& call, Arg& out) {
  const std::string& a = call.arg;
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return !call.hasArg;
    case ArgKind::String:
      out = a;
      return true;
    case ArgKind::Int: {
      int v = 0;
      auto r = std::from_chars(a.data(), a.data() + a.size(), v);
      // The whole text must be consumed, so "12x" fails, as do an empty string and a number beyond
      // int.
      if (r.ec != std::errc() || r.ptr != a.data() + a.size()) return false;
      out = v;
      return true;
    }
    case ArgKind::Float: {
      char* end = nullptr;
      float v = std::strtof(a.c_str(), &end);
      // For empty text strtof stops at the start, which is also the end, so without the empty()
      // test it would pass as 0.
      if (a.empty() || end != a.c_str() + a.size() || !std::isfinite(v)) return false;
      out = v;
      return true;
    }
    case ArgKind::Bool:
      if (a == "true" || a == "True" || a == "1")
        out = true;
      else if (a == "false" || a == "False" || a == "0")
        out = false;
      else
        return false;
      return true;
  }
  return false;
}

bool convertArg(ArgKind kind, const Value& v, Arg& out) {
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return v.kind == Value::Kind::None;
    // An argument the operation cannot hold is refused, never wrapped into range.
    case ArgKind::Int: {
      int i = 0;
      // A fraction is dropped, so 2.9 becomes 2, while 3000000000 does not fit an int and is
      // refused.
      if (!detail::fromValue(i, v)) return false;
      out = i;
      return true;
    }
    case ArgKind::Float: {
      float f = 0;
      if (!detail::fromValue(f, v)) return false;
      out = f;
      return true;
    }
    case ArgKind::String:
      if (v.kind != Value::Kind::String) return false;
      out = v.s;
      return true;
    case ArgKind::Bool:
      if (v.kind == Value::Kind::Bool)
        out = v.b;
      else if (v.kind == Value::Kind::Int)
        out = v.i != 0;
      else
        return false;
      return true;
  }
  return false;
}

}  // namespace gw
