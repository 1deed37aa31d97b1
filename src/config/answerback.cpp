// The answer-back check of the common supervisor services
// (config/services.h): a line's configured answer-back, read from the
// answer-back file through a small cache, and the comparison with what the
// far end answered.
//
// Reads F_A_ANSWER and keeps its cache CashAO (tables/directions.h). Yields
// once (rs_go) before it reads the file; a failed read gives 0 and leaves
// the cache as it was.
#include <cstdio>
#include <cstring>

#include "config/services.h"
#include "files/files.h"
#include "tables/directions.h"

int read_chk_ao(int16_t nl, char* ao) {
  if (!ao) return 0;
  ao[0] = 0;
  uint32_t now = zuv_now();
  for (CASH_AO& c : CashAO)
    if (c.nl == nl) {
      std::memcpy(ao, c.AO, 20);
      ao[20] = 0;
      c.tm = now;
      return 1;
    }
  int pick = -1;
  for (int i = 0; i < Q_CASH_AO && pick < 0; ++i)
    if (CashAO[i].nl == -1) pick = i;
  if (pick < 0) {
    uint32_t oldest = 0;
    for (int i = 0; i < Q_CASH_AO; ++i) {
      uint32_t age = now - CashAO[i].tm;
      if (now >= CashAO[i].tm && age > oldest) {
        oldest = age;
        pick = i;
      }
    }
  }
  if (pick < 0) pick = 0;
  if (!START_ZUV) rs_go();
  CASH_AO& c = CashAO[pick];
  // The entry is taken only once its read has succeeded.
  char tmp[21];
  if (ZUV_lseek(F_A_ANSWER, int32_t(nl) * A_ANSWER_REC, SEEK_SET) < 0) return 0;
  if (ZUV_read(F_A_ANSWER, tmp, uint16_t(A_ANSWER_REC)) != A_ANSWER_REC) return 0;
  std::memcpy(c.AO, tmp, 20);
  c.AO[20] = 0;
  c.nl = nl;
  c.tm = zuv_now();
  std::memcpy(ao, c.AO, 21);
  return 1;
}

// The received text agrees when every one of its first 20 characters equals
// the configured one or stands against a '.'; a received text shorter than
// the configured answer-back agrees when it matches its beginning.
int check_ao(int16_t nl, const char* ao) {
  if (!ao || !ao[0]) return 0;
  char conf[21];
  if (!read_chk_ao(nl, conf)) return 0;
  for (int i = 0; i < 20 && ao[i]; ++i) {
    if (conf[i] == '.') continue;
    if (conf[i] != ao[i]) return 0;
  }
  return 1;
}
