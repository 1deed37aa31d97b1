// The INI reader behind platform settings (see settings.h), and the table
// of what each section and key may hold, against which the file and the
// environment's overrides are checked when they are loaded.
#include "platform/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/password.h"

// POSIX leaves this declaration to the program. settings_load walks the list to check overrides.
extern char** environ;

namespace plat {
namespace {

// A static inside the function is built at first use, so settings can be set or read even while
// other files' globals are being constructed. Keys are in the form key_of makes.
std::map<std::string, std::string>& table() {
  static std::map<std::string, std::string> t;
  return t;
}

std::string lower(std::string_view s) {
  std::string r(s);
  // The cast matters: a char above 0x7F may be negative, and tolower is undefined for negative
  // values other than EOF.
  for (auto& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string trim(std::string_view s) {
  auto b = s.find_first_not_of(" \t\r\n");
  // A text of blanks alone ends here. Past this point a non-blank exists, so the second search
  // succeeds and e is at least b.
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Both parts are lowered, so "[Port.3F8] LINK" and "port.3f8", "link" meet at the same entry,
// "port.3f8.link". Writers and readers of the table must both go through here.
std::string key_of(std::string_view section, std::string_view key) {
  return lower(section) + "." + lower(key);
}

// --- what the settings may hold -------------------------------------------

// A section name: fixed, or a prefix and a hex I/O address ("port.3F8").
// Keys: fixed, "@" for one drive letter, or "connect.#", "far.#" and
// "distortion.#" for a channel.
enum class Kind { kText, kChoice, kNumber, kDateTime, kLink, kHostPort, kPassword, kNode, kLatin, kDigits };
struct KeyRule {
  const char* section;  // "port.*": the prefix and a hex address
  const char* key;
  Kind kind;
  const char* choices;  // kChoice: "a|b"
  long lo, hi;          // kNumber; kLatin: hi is the longest text; kDigits: how many
};
// Sections and keys must be written in lower case here, since the matching functions lower only
// the text they are given. A key absent from this table is refused by settings_load, so a new
// setting needs its row first. The order of rows is the order in which messages list the known
// names.
constexpr KeyRule kRules[] = {
    {"drives", "@", Kind::kText, nullptr, 0, 0},
    {"drives", "removable", Kind::kText, nullptr, 0, 0},
    {"clock", "mode", Kind::kChoice, "real|sim|fast", 0, 0},
    {"clock", "start", Kind::kDateTime, nullptr, 0, 0},
    {"clock", "rate", Kind::kNumber, nullptr, 2, 1000},
    {"clock", "origin", Kind::kNumber, nullptr, 1, 4102444800},
    {"screen", "mode", Kind::kChoice, "terminal|headless", 0, 0},
    {"keyboard", "esc_ms", Kind::kNumber, nullptr, 1, 5000},
    {"port.*", "link", Kind::kLink, nullptr, 0, 0},
    {"port.*", "kind", Kind::kChoice, "T|I|P|K", 0, 0},
    {"printer.lpt1", "path", Kind::kText, nullptr, 0, 0},
    {"printer.lpt2", "path", Kind::kText, nullptr, 0, 0},
    {"emulator", "port_base", Kind::kNumber, nullptr, 0, 65535},
    {"emulator", "host", Kind::kText, nullptr, 0, 0},
    {"emulator", "far", Kind::kChoice, "tty|raw|blocks|loop", 0, 0},
    {"emulator.*", "port_base", Kind::kNumber, nullptr, 0, 65535},
    {"emulator.*", "host", Kind::kText, nullptr, 0, 0},
    {"emulator.*", "far", Kind::kChoice, "tty|raw|blocks|loop", 0, 0},
    {"emulator.*", "connect.#", Kind::kHostPort, nullptr, 0, 0},
    {"emulator.*", "far.#", Kind::kChoice, "tty|raw|blocks|loop", 0, 0},
    {"emulator.*", "distortion.#", Kind::kNumber, nullptr, 0, 45},
    {"console", "password_hash", Kind::kPassword, nullptr, 0, 0},
    {"lan", "local#", Kind::kNode, nullptr, 1, 7},
    {"lan", "node#", Kind::kNode, nullptr, 1, 8},
    {"centre", "name_lat", Kind::kLatin, nullptr, 1, 24},
    {"macro", "file", Kind::kText, nullptr, 0, 0},
    {"centre", "kript_gt", Kind::kDigits, nullptr, 4, 4},
    {"centre", "copy_own_index", Kind::kChoice, "0|1", 0, 0},
};

bool is_hex(std::string_view s) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool is_number(std::string_view s, long lo, long hi) {
  // Twelve digits at most keep v below 10^12, so the sum cannot overflow a 64-bit long. Signs,
  // blanks and empty text are refused; leading zeros pass.
  if (s.empty() || s.size() > 12) return false;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return v >= lo && v <= hi;
}

bool section_matches(const char* rule, std::string_view section) {
  std::string sec = lower(section);
  std::string_view r(rule);
  if (r.back() != '*') return sec == r;
  r.remove_suffix(1);
  // The part after the prefix must be one to four hex digits: "port.3F8" fits "port.*", while
  // "port." and "port.com1" do not.
  return sec.size() > r.size() && sec.compare(0, r.size(), r) == 0 && is_hex(std::string_view(sec).substr(r.size()));
}

bool key_matches(const char* rule, std::string_view key) {
  std::string k = lower(key);
  std::string_view r(rule);
  if (r == "@") return k.size() == 1 && k[0] >= 'a' && k[0] <= 'z';
  if (r.back() == '#') {
    r.remove_suffix(1);
    // Any number from 0 to 127 fits "#" here. A narrower range is left to check_value, so "local9"
    // gets a message about its range and not "unknown key".
    return k.size() > r.size() && k.compare(0, r.size(), r) == 0 &&
           is_number(std::string_view(k).substr(r.size()), 0, 127);
  }
  return k == r;
}

bool find_section(std::string_view section) {
  for (const KeyRule& r : kRules)
    if (section_matches(r.section, section)) return true;
  return false;
}

std::string rule_name(const char* name) {
  std::string n(name);
  if (!n.empty() && n.back() == '*') n.replace(n.size() - 1, 1, "<hex address>");
  // Only "connect.#" is spelled as a channel; other numbered keys, such as "node#", show
  // "<number>".
  if (!n.empty() && n.back() == '#')
    n.replace(n.size() - 1, 1, n.rfind("connect.", 0) == 0 ? "<channel 0-127>" : "<number>");
  if (n == "@") n = "<drive letter A-Z>";
  // The table holds the name in lower case; the message shows it in capitals. 11 is the length of
  // "printer.lpt", so the digit is kept.
  if (n.rfind("printer.lpt", 0) == 0) n = "printer.LPT" + n.substr(11);
  return n;
}

std::string known_sections() {
  std::string r;
  for (const KeyRule& k : kRules) {
    std::string n = rule_name(k.section);
    // Sections with several keys occur in several rows but are listed once. The brackets are part
    // of the search, so "[emulator]" is not taken as found inside "[emulator.<hex address>]".
    if (r.find("[" + n + "]") != std::string::npos) continue;
    r += (r.empty() ? "" : ", ") + ("[" + n + "]");
  }
  return r;
}

// A text to quote in a message: control characters never reach the terminal.
std::string shown(std::string_view s) {
  std::string r(s.substr(0, 60));
  for (auto& c : r)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s.size() > 60 ? r + "..." : r;
}

bool date_time_ok(const std::string& v) {
  int y, mo, d, h = 0, mi = 0, sec = 0, n = 0;
  // %n stores how many characters were read; comparing it with the length refuses trailing text. A
  // full date and time matches the three date fields too, but stops at 10 characters of 19 and
  // goes on to the second pattern. A date alone leaves the time at 00:00:00.
  bool date_only = std::sscanf(v.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n) == 3 && size_t(n) == v.size();
  if (!date_only && !(std::sscanf(v.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &n) == 6 &&
                      size_t(n) == v.size()))
    return false;
  // sscanf also takes plus signs and skips tabs, so the characters are checked separately. Minus
  // signs it read as part of a number are caught by the range checks below.
  for (char c : v)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == ' ')) return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1990 || y > 2105 || mo < 1 || mo > 12 || d < 1) return false;
  // The table gives February 29 days and the leap test takes the last one back: 2000-02-29 passes,
  // 2100-02-29 does not. The month must be checked first, as it indexes kDays.
  if (d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
  return h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && sec >= 0 && sec <= 59;
}

// A name a teleprinter prints in its Latin register: capital letters,
// digits, blanks and dashes, lo to hi of them.
bool latin_ok(std::string_view v, long lo, long hi) {
  if (long(v.size()) < lo || long(v.size()) > hi) return false;
  for (char c : v)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-')) return false;
  return true;
}

bool host_port_ok(std::string_view v) {
  // The last colon divides, so a host may contain colons itself. The host must not be empty but is
  // not looked at further; "host:0" and "host:" fail on the port.
  auto colon = v.rfind(':');
  return colon != std::string_view::npos && colon > 0 && is_number(v.substr(colon + 1), 1, 65535);
}

// Why a value cannot be taken for section.key; empty when it can.
std::string check_value(const std::string& section, const std::string& key, const std::string& value) {
  const KeyRule* rule = nullptr;
  std::string keys;
  for (const KeyRule& r : kRules) {
    if (!section_matches(r.section, section)) continue;
    // The loop goes on after a match to gather the section's keys for the "unknown key" message.
    // Were two rows to match, the later one would decide.
    if (key_matches(r.key, key)) rule = &r;
    keys += (keys.empty() ? "" : ", ") + rule_name(r.key);
  }
  std::string head = "[" + shown(section) + "] " + shown(key);
  if (!rule) return head + ": unknown key; known: " + keys;
  head += " = " + shown(value) + ": allowed: ";
  switch (rule->kind) {
    case Kind::kText:
      return {};
    case Kind::kChoice: {
      // Choice words are matched without regard to case, as keys are.
      std::string said;
      std::string_view list(rule->choices);
      // Walks the words between bars. For "real|sim|fast", 13 characters long, bar is 4, 8, then
      // 13 for the end of the list; at becomes 14 and the loop stops. An empty value equals no
      // word and is refused.
      for (size_t at = 0; at <= list.size();) {
        size_t bar = std::min(list.find('|', at), list.size());
        std::string_view word = list.substr(at, bar - at);
        if (lower(word) == lower(value)) return {};
        said += (said.empty() ? "" : ", ") + std::string(word);
        at = bar + 1;
      }
      return head + "one of " + said;
    }
    case Kind::kNumber:
      if (is_number(value, rule->lo, rule->hi)) return {};
      return head + "a number from " + std::to_string(rule->lo) + " to " + std::to_string(rule->hi);
    case Kind::kDateTime:
      if (date_time_ok(value)) return {};
      return head + "a date and time YYYY-MM-DD HH:MM:SS (or a date YYYY-MM-DD), 1990 to 2105";
    case Kind::kLink:
      // Unlike choice words, these are compared with regard to case. Only the form is checked;
      // whether the host, socket or device exists shows when the link is opened.
      if (value == "emulator" || (value.rfind("tcp:", 0) == 0 && host_port_ok(std::string_view(value).substr(4))) ||
          (value.rfind("unix:", 0) == 0 && value.size() > 5) || (value.size() > 1 && value[0] == '/'))
        return {};
      return head + "emulator, tcp:HOST:PORT, unix:PATH or a serial device /dev/...";
    case Kind::kHostPort:
      if (host_port_ok(value)) return {};
      return head + "HOST:PORT";
    case Kind::kPassword:
      if (value.empty() || password_setting_ok(value)) return {};
      return head + "empty (no password) or the line tools/zuvpass prints";
    case Kind::kLatin:
      if (latin_ok(value, rule->lo, rule->hi)) return {};
      return head + std::to_string(rule->lo) + " to " + std::to_string(rule->hi) +
             " Latin capital letters, digits, blanks and dashes";
    case Kind::kDigits:
      if (value.size() == size_t(rule->hi) &&
          std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
      return head + std::to_string(rule->hi) + " digits";
    case Kind::kNode: {
      // The number after the key's name, then "NAME HOST:PORT".
      std::string_view r(rule->key);
      const std::string k = lower(key);
      // The rule's key less its "#" is the prefix to skip: "local#" has 6 characters, so for
      // "local3" the number starts at 5 and n is 3. key_matches has already made sure that only
      // digits follow.
      const long n = std::atol(k.c_str() + r.size() - 1);
      const size_t blank = value.find(' ');
      const std::string nm = value.substr(0, blank);
      // The first blank ends the name and further blanks are trimmed: "AB  host:5000" gives "AB"
      // and "host:5000". Without a blank the address stays empty and host_port_ok refuses it.
      const std::string addr = blank == std::string::npos ? std::string() : trim(value.substr(blank));
      if (n >= rule->lo && n <= rule->hi && !nm.empty() && nm.size() <= 15 && host_port_ok(addr)) return {};
      return head + "NAME HOST:PORT (a name of up to 15 characters), " + std::string(r.substr(0, r.size() - 1)) +
             std::to_string(rule->lo) + " to " + std::string(r.substr(0, r.size() - 1)) + std::to_string(rule->hi);
    }
  }
  return {};
}

// The setting an environment variable ZUV_<SECTION>_<KEY> stands for (the
// name with '.' as '_', upper case); false when it names none.
bool env_key(std::string_view name, std::string& section, std::string& key) {
  // The caller has made sure that the name starts with "ZUV_"; a name shorter than four characters
  // would make substr throw.
  std::string n = lower(name.substr(4));
  for (const KeyRule& r : kRules) {
    std::string rs(r.section), rk(r.key);
    std::string sec_prefix = rs.back() == '*' ? rs.substr(0, rs.size() - 1) : rs;
    for (auto& c : sec_prefix)
      if (c == '.') c = '_';
    if (n.compare(0, sec_prefix.size(), sec_prefix) != 0) continue;
    size_t at = sec_prefix.size();
    std::string sec = rs.back() == '*' ? rs.substr(0, rs.size() - 1) : rs;
    if (rs.back() == '*') {
      // The address runs up to the next underscore. ZUV_PORT_3F8_LINK becomes "port_3f8_link";
      // after "port_" the digits are 3f8, which gives section "port.3f8" and key "link".
      // ZUV_EMULATOR_PORT_BASE fails here for "emulator.*", since "port" is not hex, but fits the
      // plain "emulator" row.
      size_t end = n.find('_', at);
      if (end == std::string::npos || !is_hex(std::string_view(n).substr(at, end - at))) continue;
      sec += n.substr(at, end - at);
      at = end;
    }
    if (at >= n.size() || n[at] != '_') continue;
    std::string k = n.substr(at + 1);
    std::string kk = k;
    // A channel's key ("far.#"): its '.' stands as '_' in the name.
    const size_t dot = rk.find('.');
    if (rk.back() == '#' && dot != std::string::npos && k.compare(0, dot, rk, 0, dot) == 0 && k.size() > dot &&
        k[dot] == '_')
      kk = rk.substr(0, dot) + "." + k.substr(dot + 1);
    if (!key_matches(r.key, kk)) continue;
    section = sec;
    key = kk;
    return true;
  }
  return false;
}

}  // namespace

void settings_clear() { table().clear(); }

// Stops at the first bad line or override and explains it through error, which may be null. A file
// that cannot be opened counts as empty: the overrides are still checked and the result is true.
// The table is not cleared first, so a second load lays its values over the earlier ones;
// settings_clear gives a fresh start.
bool settings_load(const std::string& path, std::string* error) {
  std::string file = path;
  if (file.empty()) {
    const char* env = std::getenv("ZUV_SETTINGS");
    file = env && *env ? env : "zuv.ini";
  }
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::ifstream in(file);
  std::string line, section;
  bool section_known = true;
  for (int no = 1; in && std::getline(in, line); ++no) {
    std::string where = file + ":" + std::to_string(no) + ": ";
    auto semi = line.find(';');
    // A semicolon starts a comment anywhere in the line, so a value cannot contain one. "#" does
    // so only as the first character and may stand inside a value.
    if (semi != std::string::npos) line.erase(semi);
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = trim(std::string_view(t).substr(1, t.size() - 2));
      section_known = find_section(section);
      if (!section_known)
        return refuse(where + "unknown section [" + shown(section) + "]; known: " + known_sections());
      continue;
    }
    auto eq = t.find('=');
    std::string key = eq == std::string::npos ? std::string() : trim(std::string_view(t).substr(0, eq));
    if (key.empty())
      return refuse(where + "'" + shown(t) + "' is not a [section], a key = value or a comment");
    std::string value = trim(std::string_view(t).substr(eq + 1));
    if (section.empty()) return refuse(where + shown(key) + " = ...: a key needs its [section] above it");
    std::string why = check_value(section, key, value);
    if (!why.empty()) return refuse(where + why);
    // A key given twice keeps its last value.
    table()[key_of(section, key)] = value;
  }
  // The environment's overrides are checked as strictly as the file.
  for (char** e = environ; e && *e; ++e) {
    std::string_view kv(*e);
    auto eq = kv.find('=');
    if (eq == std::string_view::npos || kv.rfind("ZUV_", 0) != 0) continue;
    std::string section, key;
    if (!env_key(kv.substr(0, eq), section, key)) continue;  // not a setting (ZUV_SETTINGS, ...)
    std::string why = check_value(section, key, std::string(kv.substr(eq + 1)));
    if (!why.empty()) return refuse(std::string(kv.substr(0, eq)) + "=" + shown(kv.substr(eq + 1)) + ": " + why);
  }
  return true;
}

// The value is not checked against the rules, and an environment variable for the same setting
// still outranks it.
void settings_set(std::string_view section, std::string_view key, std::string_view value) {
  table()[key_of(section, key)] = std::string(value);
}

std::string setting(std::string_view section, std::string_view key, std::string_view fallback) {
  std::string env = "ZUV_" + std::string(section) + "_" + std::string(key);
  // Builds the name env_key takes apart: "emulator.3F8" and "far.5" give ZUV_EMULATOR_3F8_FAR_5.
  // Any character that is not a letter or digit becomes an underscore.
  for (auto& c : env) c = std::isalnum(static_cast<unsigned char>(c)) ? char(std::toupper(c)) : '_';
  // A variable that is set but empty wins too and gives an empty text, hiding the file's value and
  // the fallback. The fallback serves only when the setting is in neither place.
  if (const char* v = std::getenv(env.c_str())) return v;
  auto it = table().find(key_of(section, key));
  return it != table().end() ? it->second : std::string(fallback);
}

long setting_int(std::string_view section, std::string_view key, long fallback) {
  std::string v = setting(section, key);
  if (v.empty()) return fallback;
  char* end = nullptr;
  long r = std::strtol(v.c_str(), &end, 10);
  // The whole text must be a decimal number: "12x" gives the fallback and not 12. A missing
  // setting and an empty one have already taken the fallback above.
  return end && *end == '\0' ? r : fallback;
}

bool setting_is(std::string_view section, std::string_view key, std::string_view value) {
  // A missing setting reads as empty text, so it equals no word that has letters in it.
  return lower(setting(section, key)) == lower(value);
}

}  // namespace plat
