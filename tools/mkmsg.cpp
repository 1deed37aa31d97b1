// mkmsg: builds the message file or the format file of the centre from its
// UTF-8 sources.
//
//   mkmsg msg|frm OUTPUT SOURCE...
//
// Each source line is "NNN text" (a '#' line or an empty line is skipped).
// The output is CP866, one 80-byte record per number from 1 to the highest:
// bytes 0-2 the number, byte 3 a blank, then blanks, the opening quote and the
// text, which ends at byte 76; byte 77 is the closing quote (or, for the first
// record of a long format, ';': the text goes on in the next record);
// bytes 78-79 CR LF. Numbers without a text get a "000" record.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "platform/cp866.h"

namespace {

constexpr int kRec = 80;
constexpr int kTextEnd = 77;  // the text occupies bytes 5..76 at most

std::string record(int number, const std::string& text, char end) {
  std::string r(kRec, ' ');
  char num[8];
  std::snprintf(num, sizeof num, "%03d", number % 1000);
  r.replace(0, 3, num);
  int start = kTextEnd - int(text.size());  // text is right-aligned before byte 77
  r[start - 1] = '"';
  r.replace(start, text.size(), text);
  r[kTextEnd] = end;
  r[78] = '\r';
  r[79] = '\n';
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: mkmsg msg|frm OUTPUT SOURCE...\n";
    return 2;
  }
  const bool frm = std::string(argv[1]) == "frm";
  const int maxText = kTextEnd - 5;  // 72 characters in one record
  std::map<int, std::string> texts;
  std::map<int, std::string> where;
  bool bad = false;
  for (int a = 3; a < argc; ++a) {
    std::ifstream in(argv[a]);
    if (!in) {
      std::cerr << argv[a] << ": cannot open\n";
      return 1;
    }
    std::string line;
    int ln = 0;
    while (std::getline(in, line)) {
      ++ln;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      std::istringstream is(line);
      int n = 0;
      if (!(is >> n) || n <= 0 || n > 999) {
        std::cerr << argv[a] << ":" << ln << ": bad number\n";
        bad = true;
        continue;
      }
      std::string rest = line.substr(line.find_first_not_of("0123456789"));
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      std::string t = cp866::from_utf8(rest, '\0');
      std::string here = std::string(argv[a]) + ":" + std::to_string(ln);
      if (t.find('\0') != std::string::npos) {
        std::cerr << here << ": character not in CP866\n";
        bad = true;
      }
      if (int(t.size()) > (frm ? 2 * maxText : maxText)) {
        std::cerr << here << ": text too long (" << t.size() << ")\n";
        bad = true;
      }
      if (texts.count(n)) {
        std::cerr << here << ": number " << n << " already used at " << where[n] << "\n";
        bad = true;
      }
      texts[n] = t;
      where[n] = here;
    }
  }
  // A long format takes the next number too.
  for (auto& [n, t] : texts) {
    if (int(t.size()) > maxText && texts.count(n + 1)) {
      std::cerr << where[n] << ": format " << n << " needs two records but " << n + 1
                << " is used at " << where[n + 1] << "\n";
      bad = true;
    }
  }
  if (bad) return 1;
  std::string out;
  int last = texts.empty() ? 0 : texts.rbegin()->first;
  if (!texts.empty() && int(texts.rbegin()->second.size()) > maxText) ++last;
  for (int n = 1; n <= last; ++n) {
    auto it = texts.find(n);
    if (it != texts.end()) {
      const std::string& t = it->second;
      if (int(t.size()) > maxText) {
        out += record(n, t.substr(0, maxText), ';');
        out += record(n + 1, t.substr(maxText), '"');
        ++n;
        continue;
      }
      out += record(n, t, '"');
    } else {
      out += record(0, "", '"');
    }
  }
  std::ofstream o(argv[2], std::ios::binary);
  o << out;
  return o ? 0 : 1;
}
