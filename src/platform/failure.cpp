// The last failure's line (see failure.h).
#include "platform/failure.h"

#include "platform/cp866.h"

namespace plat {
namespace {
std::string g_note;
}  // namespace

void note_failure(std::string_view who, std::string_view host, std::string_view why) {
  g_note.assign(who);
  if (!host.empty()) g_note += " = " + cp866::from_utf8(host);
  g_note += ": " + cp866::from_utf8(why);
}

const std::string& failure_note() { return g_note; }
void clear_failure_note() { g_note.clear(); }

}  // namespace plat
