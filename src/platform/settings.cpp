// The INI reader behind platform settings (see settings.h).
#include "platform/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

namespace plat {
namespace {

std::map<std::string, std::string>& table() {
  static std::map<std::string, std::string> t;
  return t;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string trim(std::string_view s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

std::string key_of(std::string_view section, std::string_view key) {
  return lower(section) + "." + lower(key);
}

}  // namespace

void settings_clear() { table().clear(); }

bool settings_load(const std::string& path) {
  std::string file = path;
  if (file.empty()) {
    const char* env = std::getenv("ZUV_SETTINGS");
    file = env && *env ? env : "zuv.ini";
  }
  std::ifstream in(file);
  if (!in) return false;
  std::string line, section;
  while (std::getline(in, line)) {
    auto semi = line.find(';');
    if (semi != std::string::npos) line.erase(semi);
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = trim(std::string_view(t).substr(1, t.size() - 2));
      continue;
    }
    auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    table()[key_of(section, trim(std::string_view(t).substr(0, eq)))] =
        trim(std::string_view(t).substr(eq + 1));
  }
  return true;
}

void settings_set(std::string_view section, std::string_view key, std::string_view value) {
  table()[key_of(section, key)] = std::string(value);
}

std::string setting(std::string_view section, std::string_view key, std::string_view fallback) {
  std::string env = "ZUV_" + std::string(section) + "_" + std::string(key);
  for (auto& c : env) c = std::isalnum(static_cast<unsigned char>(c)) ? char(std::toupper(c)) : '_';
  if (const char* v = std::getenv(env.c_str())) return v;
  auto it = table().find(key_of(section, key));
  return it != table().end() ? it->second : std::string(fallback);
}

long setting_int(std::string_view section, std::string_view key, long fallback) {
  std::string v = setting(section, key);
  if (v.empty()) return fallback;
  char* end = nullptr;
  long r = std::strtol(v.c_str(), &end, 0);
  return end && *end == '\0' ? r : fallback;
}

bool setting_is(std::string_view section, std::string_view key, std::string_view value) {
  return lower(setting(section, key)) == lower(value);
}

}  // namespace plat
