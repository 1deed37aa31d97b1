// Passports, the passport file and the text-block file with its bitmap
// (store/passport.h), and the report "Comm.bad" of damaged telegrams.
//
// Owned by the store: F_PASP and F_COMM, the bitmap inf_zone with its
// counters and the block buffer INF_BUF. Called by the transactions, the
// queues and the start-up of the store. Never waits, never shows a message;
// every failure is a result of 0.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "store/records.h"
#include "store/store.h"
#include "store/storeio.h"
#include "tables/params.h"

int16_t F_PASP = -1;
int16_t F_COMM = -1;
uint8_t* inf_zone = nullptr;
uint8_t* inf_wait = nullptr;
uint32_t FREE_ZONE = 0, ZAN_ZONE = 0, YK_ZONE = 0, WAIT_ZONE = 0;
S_INF_BUF INF_BUF;

namespace {

// Bytes of the bitmap; blocks from 8 x this number on are never handed out.
uint32_t zone_bytes() { return EMK_TARX > 0 ? uint32_t(EMK_TARX) / 8 : 0; }
bool in_zone(uint32_t block) { return inf_zone && block < 8 * zone_bytes(); }
bool taken(uint32_t block) { return (inf_zone[block / 8] >> (block % 8)) & 1; }
bool waits(uint32_t block) { return inf_wait && ((inf_wait[block / 8] >> (block % 8)) & 1); }
bool sled_ok(uint32_t sled) { return sled == INF_END || sled < uint32_t(EMK_TARX); }

// One block through INF_BUF.
int blk_write(int file, uint32_t block) {
  uint8_t raw[S_INF_BUF_SIZE];
  inf_buf_encode(INF_BUF, raw);
  return store_io::put(file, block * uint32_t(S_INF_BUF_SIZE), raw, uint16_t(S_INF_BUF_SIZE));
}
int blk_read(int file, uint32_t block) {
  if (block >= uint32_t(EMK_TARX)) return 0;
  uint8_t raw[S_INF_BUF_SIZE];
  if (store_io::get(file, block * uint32_t(S_INF_BUF_SIZE), raw, uint16_t(S_INF_BUF_SIZE)) !=
      int(S_INF_BUF_SIZE))
    return 0;
  inf_buf_decode(raw, INF_BUF);
  return 1;
}

int report(int fd, const char* text) {
  int n = int(std::strlen(text));
  return ZUV_write(fd, text, uint16_t(n)) == n ? 1 : 0;
}

}  // namespace

// Many records at a time; the count written so far is shown after each write.
int store_io::fill(int file, const uint8_t* rec, uint32_t size, uint32_t n, void (*shown)(uint32_t)) {
  constexpr uint32_t kBatch = 64;
  static uint8_t batch[kBatch * S_INF_BUF_SIZE];
  if (size > S_INF_BUF_SIZE) return 0;
  for (uint32_t i = 0; i < kBatch; ++i) std::memcpy(batch + i * size, rec, size);
  if (ZUV_chsize(file, 0) != 0 || ZUV_lseek(file, 0, 0) != 0) return 0;
  for (uint32_t done = 0; done < n;) {
    uint32_t k = n - done < kBatch ? n - done : kBatch;
    if (ZUV_write(file, batch, uint16_t(k * size)) != int(k * size)) return 0;
    done += k;
    if (shown) shown(done);
  }
  return 1;
}

// ---------------------------------------------------------------- the bitmap

int inf_zone_start() {
  if (inf_zone) free_mem(inf_zone, 0);
  if (inf_wait) free_mem(inf_wait, 0);
  inf_wait = nullptr;
  uint32_t n = zone_bytes();
  inf_zone = static_cast<uint8_t*>(give_mem(n ? n : 1, 31));
  if (!inf_zone) return 0;
  inf_wait = static_cast<uint8_t*>(give_mem(n ? n : 1, 31));
  if (!inf_wait) {
    free_mem(inf_zone, 0);
    inf_zone = nullptr;
    return 0;
  }
  WAIT_ZONE = 0;
  YK_ZONE = 0;
  ZAN_ZONE = 0;
  FREE_ZONE = EMK_TARX > 0 ? uint32_t(EMK_TARX) : 0;
  return 1;
}

int inf_test_free(uint32_t block) { return in_zone(block) && !taken(block) ? 1 : 0; }

int inf_zan_zone(uint32_t block) {
  if (!inf_test_free(block)) return 0;
  inf_zone[block / 8] = uint8_t(inf_zone[block / 8] | (1u << (block % 8)));
  --FREE_ZONE;
  ++ZAN_ZONE;
  return 1;
}

int inf_free_zone(uint32_t block) {
  if (!in_zone(block) || !taken(block) || waits(block)) return 0;
  inf_zone[block / 8] = uint8_t(inf_zone[block / 8] & ~(1u << (block % 8)));
  ++FREE_ZONE;
  --ZAN_ZONE;
  return 1;
}

int inf_free_later(uint32_t block) {
  if (!in_zone(block) || !taken(block) || waits(block)) return 0;
  inf_wait[block / 8] = uint8_t(inf_wait[block / 8] | (1u << (block % 8)));
  ++WAIT_ZONE;
  ++FREE_ZONE;
  --ZAN_ZONE;
  return 1;
}

void inf_release_waiting() {
  if (WAIT_ZONE == 0 || !inf_zone || !inf_wait) return;
  for (uint32_t i = 0, n = zone_bytes(); i < n; ++i)
    if (inf_wait[i]) {
      inf_zone[i] = uint8_t(inf_zone[i] & ~inf_wait[i]);
      inf_wait[i] = 0;
    }
  WAIT_ZONE = 0;
}

int inf_waits(uint32_t block) { return in_zone(block) && waits(block) ? 1 : 0; }

static int get_zone(uint32_t* block) {
  const uint32_t n = zone_bytes();
  for (uint32_t looked = 0; looked < n; ++looked) {
    if (YK_ZONE >= n) YK_ZONE = 0;
    uint8_t b = inf_zone[YK_ZONE];
    if (b != 0xFF) {
      int bit = 0;
      while ((b >> bit) & 1) ++bit;
      *block = 8 * YK_ZONE + uint32_t(bit);
      return inf_zan_zone(*block);
    }
    ++YK_ZONE;
  }
  return 0;
}

// A full bitmap with blocks waiting for the queue file: the file goes to
// the disk now, and they are free.
int inf_get_zone(uint32_t* block) {
  if (!inf_zone || !block) return 0;
  if (get_zone(block)) return 1;
  if (WAIT_ZONE == 0 || store_sync() != 0) return 0;
  return get_zone(block);
}

uint32_t inf_free() { return FREE_ZONE; }
uint32_t inf_zan() { return ZAN_ZONE; }

// ---------------------------------------------------------------- text chains

// The chain is written last chunk first, so that each block can name the
// one written before it. Each chunk copies at most what is left of the text
// (never past the caller's length) and stops at a zero byte. A failure gives
// back the blocks this call took.
int inf_creat(uint32_t slot, uint32_t* first, const char* text, uint16_t length) {
  if (isInvalid(slot) || length > MAX_TEXT || !first || (!text && length)) return 0;
  const int k = length / INF_TEXT + 1;
  uint32_t got[MAX_CHAIN];
  int n = 0;
  uint32_t next = INF_END;
  bool ok = true;
  for (int i = k - 1; i >= 0 && ok; --i) {
    uint32_t block;
    if (!inf_get_zone(&block)) {
      ok = false;
      break;
    }
    got[n++] = block;
    std::memset(INF_BUF.buf, 0, INF_TEXT);
    const int off = INF_TEXT * i;
    const int left = length - off < INF_TEXT ? length - off : INF_TEXT;
    for (int j = 0; j < left && text[off + j]; ++j) INF_BUF.buf[j] = uint8_t(text[off + j]);
    INF_BUF.nom = slot;
    INF_BUF.sled = next;
    ok = blk_write(F_COMM, block) == 1;
    next = block;
  }
  if (!ok) {
    for (int i = 0; i < n; ++i) inf_free_zone(got[i]);
    return 0;
  }
  *first = next;
  return 1;
}

// The new chain is written and named in the queue file before the old one
// is given up: whenever the program stops, the record names a whole text.
int inf_write(uint32_t slot, const char* text, uint16_t length) {
  SQUE* q = que_yk(slot);
  if (isInvalid(slot) || !q) return 0;
  clear_comm(slot);
  uint32_t first;
  if (!inf_creat(slot, &first, text, length)) return 0;
  const uint32_t old = q->text_bl;
  q->text_bl = first;
  if (q->nom_napr != -1) write_que_count(slot);
  if (old != INF_END) inf_destroy(slot, old, F_COMM);
  return 1;
}

// Walks a chain block by block, handing each block's bytes to `take`; fails
// on a block that cannot be read, belongs to another slot or names a next
// block outside the file.
template <class Take>
static int walk_chain(uint32_t slot, uint32_t block, uint16_t length, int file, Take take) {
  int left = length;
  while (block != INF_END && left > 0) {
    if (!blk_read(file, block) || INF_BUF.nom != slot || !sled_ok(INF_BUF.sled)) return 0;
    int n = left < INF_TEXT ? left : INF_TEXT;
    if (!take(INF_BUF.buf, n)) return 0;
    left -= n;
    block = INF_BUF.sled;
  }
  return 1;
}

int inf_read(uint32_t slot, uint32_t first, char* buffer, uint16_t length, int file) {
  if (!buffer) return 0;
  char* at = buffer;
  return walk_chain(slot, first, length, file, [&](const uint8_t* b, int n) {
    std::memcpy(at, b, size_t(n));
    at += n;
    return true;
  });
}

int inf_read_d(uint32_t slot, uint32_t first, uint16_t length, int file) {
  const int line = P_LINE;
  if (!buf_kyw(line, 0, 0) || !buf_kyr(line, 0, 0)) return 0;
  return walk_chain(slot, first, length, file, [&](const uint8_t* b, int n) {
    for (int i = 0; i < n; ++i)
      if (!buf_write(line, 0, b[i])) return false;
    return true;
  });
}

int inf_destroy(uint32_t slot, uint32_t first, int file) {
  for (uint32_t block = first; block != INF_END;) {
    if (!blk_read(file, block) || INF_BUF.nom != slot) return 0;
    if (!inf_free_later(block)) return 0;
    block = INF_BUF.sled;
  }
  return 1;
}

int inf_nblt(uint32_t slot, uint32_t* blocks, int* count, int file) {
  SQUE* q = que_yk(slot);
  if (!q || !blocks || !count) return 0;
  *count = 0;
  for (uint32_t block = q->text_bl; block != INF_END && *count < MAX_CHAIN;) {
    if (!blk_read(file, block) || INF_BUF.nom != slot || !sled_ok(INF_BUF.sled)) break;
    blocks[(*count)++] = block;
    block = INF_BUF.sled;
  }
  return *count > 0 ? 1 : 0;
}

int inf_chain(uint32_t slot, uint32_t first, uint32_t* blocks, int* count, int file) {
  if (!blocks || !count) return 0;
  *count = 0;
  for (uint32_t block = first; block != INF_END;) {
    if (*count == MAX_CHAIN || !blk_read(file, block) || INF_BUF.nom != slot || !sled_ok(INF_BUF.sled)) return 0;
    blocks[(*count)++] = block;
    block = INF_BUF.sled;
  }
  return *count > 0 ? 1 : 0;
}

int get_fst_blk_inf_from(uint32_t, int file, const SQUE_D& record) {
  if (record.text_bl == INF_END) return 0;
  return blk_read(file, record.text_bl);
}

// ---------------------------------------------------------------- the report of damaged telegrams

int SaveBadBlockComm(uint32_t slot, int text_file, int* report_fd, const SQUE_D& r,
                     const t_pascom* p) {
  if (!report_fd) return 0;
  if (*report_fd < 0) {
    if (!isFileExist("Comm.bad")) {
      int fd = ZUV_creat("Comm.bad", 0);
      if (fd < 0) return 0;
      ZUV_close(fd);
    }
    *report_fd = ZUV_open("Comm.bad", F_RDWR);
    if (*report_fd < 0) return 0;
  }
  const int fd = *report_fd;
  const char* blanks = "                     ";  // 21
  char t[640];
  int ok = 1;
  auto lines = [&](const char* fmt_rc, const char* fmt_tr) {
    std::snprintf(t, sizeof t, fmt_rc, p->nnapr_rc, p->ln_rec, p->ncom_rec);
    ok &= report(fd, t);
    std::snprintf(t, sizeof t, fmt_tr, p->nnapr, p->ln_tr, p->ncom_tr);
    ok &= report(fd, t);
  };
  if (!get_fst_blk_inf_from(slot, text_file, r)) {
    std::snprintf(t, sizeof t, "\r\n\r\nУН:%08lu DCOM:%lu%s"_866, (unsigned long)r.unic,
                  (unsigned long)slot, blanks);
    ok &= report(fd, t);
    if (p) {
      // Built in two steps: clang 14 crashes on a CP866 literal inside an
      // initialiser that also concatenates.
      std::string rc = "\r\nПРИЕМ:   НПР:%03d ЛН:%03d СЧ:%04d"_866;
      std::string tr = "\r\nПЕРЕДАЧА:НПР:%03d ЛН:%03d СЧ:%04d"_866;
      rc += blanks;
      tr += blanks;
      lines(rc.c_str(), tr.c_str());
    } else {
      ok &= report(fd, (std::string("\r\nПАСПОРТ ИСПОРЧЕН"_866) + blanks).c_str());
    }
    ok &= report(fd, "\r\nТЕКСТ ТЛГ ОТСУТСТВУЕТ\r\n"_866);
    return ok;
  }
  if (INF_BUF.nom == INF_END && INF_BUF.sled == INF_END) return 0;
  std::snprintf(t, sizeof t, "\r\n\r\nУН:%08lu BLK:%lu DCOM:%lu/%lu\r\n"_866, (unsigned long)r.unic,
                (unsigned long)r.text_bl, (unsigned long)slot, (unsigned long)INF_BUF.nom);
  ok &= report(fd, t);
  if (p) {
    std::string rc = "ПРИЕМ:   НПР:%03d ЛН:%03d СЧ:%04d"_866;
    rc += blanks;
    lines(rc.c_str(), "\r\nПЕРЕДАЧА:НПР:%03d ЛН:%03d СЧ:%04d\r\n"_866);
  }
  ok &= ZUV_write(fd, INF_BUF.buf, INF_TEXT) == INF_TEXT ? 1 : 0;
  return ok;
}

// ---------------------------------------------------------------- passports

int pasp_creat(t_pascom* p, const char* text, uint32_t slot) {
  SQUE* q = que_yk(slot);
  if (!p || isInvalid(slot) || !q) return 0;
  uint32_t first = INF_END;
  if (p->size != 0 && !inf_creat(slot, &first, text, p->size)) return 0;
  q->text_bl = first;
  q->text_mem = nullptr;
  // The passport before the record that names the slot as used.
  if (!pasp_write(p, slot)) return 0;
  return write_que(slot, 0);
}

int pasp_read(t_pascom* p, uint32_t slot, int file) {
  if (!p || isInvalid(slot)) return 0;
  uint8_t raw[T_PASCOM_SIZE];
  if (store_io::get(file, slot * uint32_t(T_PASCOM_SIZE), raw, uint16_t(T_PASCOM_SIZE)) !=
      int(T_PASCOM_SIZE))
    return 0;
  pascom_decode(raw, *p);
  return 1;
}

int pasp_write(const t_pascom* p, uint32_t slot) {
  if (!p || isInvalid(slot)) return 0;
  uint8_t raw[T_PASCOM_SIZE];
  pascom_encode(*p, raw);
  return store_io::put(F_PASP, slot * uint32_t(T_PASCOM_SIZE), raw, uint16_t(T_PASCOM_SIZE));
}

int pasp_read_inf(uint32_t slot, char* buffer, uint16_t length, int file) {
  SQUE* q = que_yk(slot);
  if (isInvalid(slot) || !q) return 0;
  return inf_read(slot, q->text_bl, buffer, length, file);
}

int pasp_read_inf_d(uint32_t slot, uint16_t length, int file) {
  SQUE* q = que_yk(slot);
  if (isInvalid(slot) || !q) return 0;
  return inf_read_d(slot, q->text_bl, length, file);
}

int pasp_destroy(uint32_t slot) {
  SQUE* q = que_yk(slot);
  if (isInvalid(slot) || !q) return 0;
  int ok = 1;
  if (q->text_bl != INF_END) ok = inf_destroy(slot, q->text_bl, F_COMM);
  q->text_bl = INF_END;
  clear_comm(slot);
  return ok;
}

// ---------------------------------------------------------------- lay-out

int pasp_rosp(int file, void (*shown)(uint32_t)) {
  uint8_t zero[T_PASCOM_SIZE] = {};
  return store_io::fill(file, zero, uint32_t(T_PASCOM_SIZE), uint32_t(EMK_TARX), shown);
}

int inf_rosp(int file, void (*shown)(uint32_t)) {
  S_INF_BUF empty{};
  empty.nom = empty.sled = INF_END;
  uint8_t raw[S_INF_BUF_SIZE];
  inf_buf_encode(empty, raw);
  return store_io::fill(file, raw, uint32_t(S_INF_BUF_SIZE), uint32_t(EMK_TARX), shown);
}
