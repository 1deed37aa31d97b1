// Why the last access to a host file, device or link failed, as one line for
// the operator: what the centre calls it, what it is on this machine, and
// the system's reason ("D:\ZUV_MSG = data/ZUV_MSG: No such file or
// directory", "port 3F8 = tcp:127.0.0.1:7001: Connection refused").
//
// The file layer and the board links note their failures here; the start-up
// shows the line under its own failure text and clears it before each step,
// so that the line belongs to the step that failed. The line is CP866, like
// every text the centre shows.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Notes a failure: who (CP866, as the centre names it), where on the host
// (UTF-8) and why (the system's reason, or a text of our own).
void note_failure(std::string_view who, std::string_view host, std::string_view why);
// The last failure noted since the last clear, empty when none.
const std::string& failure_note();
void clear_failure_note();

}  // namespace plat
