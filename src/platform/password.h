// Passwords kept as the system hashes them: crypt(3) with yescrypt from
// libxcrypt, salted, so that a setting or a memory dump never holds the
// password itself. A password is the CP866 keys the operator types.
//
// Called by the console password check (super) and the configuration
// password of the centre information window (operator); tools/zuvpass
// prints the setting for a password. Fails closed: a setting that cannot be
// made is empty, and an empty or broken setting matches no password.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// The string crypt writes for the password with a fresh yescrypt salt
// ("$y$..."); empty when the system cannot make one.
std::string password_setting(std::string_view password);
// Whether the password hashes, with the salt of the setting, to the setting
// itself (compared in constant time).
bool password_matches(std::string_view password, const std::string& setting);
// Whether a text is a whole setting as crypt writes it (method, salt and
// hash), against which a password can be checked.
bool password_setting_ok(const std::string& setting);

}  // namespace plat
