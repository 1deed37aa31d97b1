// Password settings through libxcrypt (see password.h). crypt_ra keeps its
// work area on the heap: a process's fiber stack is far too small for it.
#include "platform/password.h"

#include <crypt.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

// crypt of the password with a setting; empty when crypt refuses.
std::string hash_with(std::string_view password, const char* setting) {
  std::string phrase(password);
  void* data = nullptr;
  int size = 0;
  const char* out = crypt_ra(phrase.c_str(), setting, &data, &size);
  std::string r = out && out[0] != '*' ? out : "";
  if (data) {
    std::memset(data, 0, size_t(size));  // the work area held the password
    std::free(data);
  }
  std::fill(phrase.begin(), phrase.end(), '\0');
  return r;
}

bool same(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char d = 0;
  for (size_t i = 0; i < a.size(); ++i) d |= uint8_t(a[i] ^ b[i]);
  return d == 0;
}

}  // namespace

std::string password_setting(std::string_view password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) return {};
  return hash_with(password, salt);
}

bool password_matches(std::string_view password, const std::string& setting) {
  if (setting.empty() || crypt_checksalt(setting.c_str()) != CRYPT_SALT_OK) return false;
  std::string h = hash_with(password, setting.c_str());
  return !h.empty() && same(h, setting);
}

bool password_setting_ok(const std::string& setting) {
  if (setting.empty() || setting[0] != '$' || crypt_checksalt(setting.c_str()) != CRYPT_SALT_OK)
    return false;
  // A bare salt hashes to something longer than itself: only a whole
  // setting comes back with its own length.
  return hash_with("", setting.c_str()).size() == setting.size();
}

}  // namespace plat
