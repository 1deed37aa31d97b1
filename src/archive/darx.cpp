// The long-term archive's records and the read side of its files (see
// darx.h): the codecs of S_CATARX and S_CATFLOP, the copies between a
// passport and its archive copy, the names of the files, the catalogue
// records and the reads of an archive file.
#include "archive/darx.h"

#include <cstdio>
#include <cstring>

#include "archive/archive.h"
#include "files/files.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/le.h"
#include "tables/params.h"

using le::get16;
using le::get32;
using le::put16;
using le::put32;

// Turns catalogue records and passport copies into fixed little-endian bytes and back, names the
// archive files and reads them. A read starts with read_cat_flop on the shared handle F_CAT_DARX,
// which is -1 while the catalogue file is not open; darx_open takes the drive letter from that
// record and opens the data file and the per-file catalogue. darx_entries, darx_entry and
// darx_read_rec work on such handles until darx_close. The record reads seek to an absolute place
// first, so they do not depend on one another's file position.
int16_t F_CAT_DARX = -1;

namespace {
void darx_files_reset() { F_CAT_DARX = -1; }
}  // namespace
RESET_ON(RESET_ROOMS, darx_files_reset);

// ------------------------------------------------------------------ codecs

void catarx_encode(const S_CATARX& r, uint8_t* out) {
  // The pad bytes 1 and 5 are not set by the puts below. WriteCatArx passes an uninitialised stack
  // buffer, so without this clearing they would reach the disk with chance contents.
  std::memset(out, 0, S_CATARX_SIZE);
  out[0] = r.id;
  put16(out + 2, r.nom);
  out[4] = r.ny;
  put16(out + 6, r.kcomm);
  put32(out + 8, r.size);
  put32(out + 12, r.dtwork);
  put32(out + 16, r.dtstart);
  put32(out + 20, r.dtend);
  put32(out + 24, r.unic_s);
  put32(out + 28, r.unic_e);
  put32(out + 32, r.free);
}

void catarx_decode(const uint8_t* in, S_CATARX& r) {
  r.id = in[0];
  r.nom = get16(in + 2);
  r.ny = in[4];
  r.kcomm = get16(in + 6);
  r.size = get32(in + 8);
  r.dtwork = get32(in + 12);
  r.dtstart = get32(in + 16);
  r.dtend = get32(in + 20);
  r.unic_s = get32(in + 24);
  r.unic_e = get32(in + 28);
  r.free = get32(in + 32);
}

// Written field by field because the disk layout is not the struct's layout in memory: tcost, for
// example, sits at 190, which is no multiple of 4. A new field needs the same offset in
// catflop_decode, and a line in copy_pasp and pasp_copy if it comes from the passport.
void catflop_encode(const S_CATFLOP& c, uint8_t* out) {
  namespace o = catflop_off;
  std::memset(out, 0, S_CATFLOP_SIZE);
  put32(out + o::yk, c.yk);
  put32(out + o::dcom, c.dcom);
  put16(out + o::type_net, uint16_t(c.type_net));
  put16(out + o::lnapr, uint16_t(c.lnapr));
  put16(out + o::nnapr, uint16_t(c.nnapr));
  put16(out + o::nnapr_rc, uint16_t(c.nnapr_rc));
  put16(out + o::ln_rec, c.ln_rec);
  put16(out + o::ln_tr, c.ln_tr);
  put16(out + o::ncom_rec, c.ncom_rec);
  put16(out + o::ncoms_rec, c.ncoms_rec);
  put16(out + o::ncom_tr, c.ncom_tr);
  put16(out + o::ncoms_tr, c.ncoms_tr);
  put32(out + o::rc_time, c.rc_time);
  put32(out + o::tr_time, c.tr_time);
  put16(out + o::index, c.index);
  put16(out + o::route, c.route);
  put32(out + o::unic, c.unic);
  put16(out + o::size, c.size);
  put16(out + o::type, c.type);
  put16(out + o::status, c.status);
  put16(out + o::type_tlg, uint16_t(c.type_tlg));
  // Seven small fields share this word, given as value, first bit and width. With YB 1, prt 5, ctg
  // 3 and the rest 0 the word is 1 + 5 x 8 + 3 x 256 = 809, and catflop_decode gets prt back as
  // (809 >> 3) & 7 = 5.
  put16(out + o::bits52, uint16_t(le::bits(c.YB, 0, 1) | le::bits(c.transit, 1, 1) |
                                  le::bits(c.t_ind, 2, 1) | le::bits(c.prt, 3, 3) |
                                  le::bits(c.numroute, 6, 2) | le::bits(c.ctg, 8, 4) |
                                  le::bits(c.pp, 12, 4)));
  // count_rep has four bits, so it comes back whole only from 0 to 15. count_rep 3 with both flags
  // set gives 3 + 16 + 32 = 51.
  out[o::bits54] = uint8_t(le::bits(c.count_rep, 0, 4) | le::bits(c.pr_zas, 4, 1) |
                           le::bits(c.pr_serv_tlg, 5, 1));
  std::memcpy(out + o::auto_ans_rec, c.auto_ans_rec, 21);
  std::memcpy(out + o::auto_ans_tr, c.auto_ans_tr, 21);
  std::memcpy(out + o::data_give, c.data_give, 70);
  put32(out + o::dann_pod, uint32_t(c.dann_pod));
  put16(out + o::schem, c.schem);
  std::memcpy(out + o::kas_num, c.kas_num, 15);
  put32(out + o::tcost, c.tcost);
  put32(out + o::cost, uint32_t(c.cost));
  put16(out + o::c_count_t, uint16_t(c.c_count_t));
  put16(out + o::rkn, uint16_t(c.rkn));
  put16(out + o::rkn_cost, uint16_t(c.rkn_cost));
  // Each pair takes four bytes: pair 0 has napr at 204 and line at 206, pair 1 has them at 208 and
  // 210.
  for (int i = 0; i < 2; ++i) {
    put16(out + o::trass_obx + 4 * i, uint16_t(c.trass_obx[i].napr));
    put16(out + o::trass_obx + 4 * i + 2, uint16_t(c.trass_obx[i].line));
  }
  put32(out + o::index_for, uint32_t(c.index_for));
  put16(out + o::net_for, uint16_t(c.net_for));
  put16(out + o::napr_for, uint16_t(c.napr_for));
}

void catflop_decode(const uint8_t* in, S_CATFLOP& c) {
  namespace o = catflop_off;
  c.yk = get32(in + o::yk);
  c.dcom = get32(in + o::dcom);
  c.type_net = t_net(le::gets16(in + o::type_net));
  c.lnapr = t_tpln(le::gets16(in + o::lnapr));
  c.nnapr = le::gets16(in + o::nnapr);
  c.nnapr_rc = le::gets16(in + o::nnapr_rc);
  c.ln_rec = get16(in + o::ln_rec);
  c.ln_tr = get16(in + o::ln_tr);
  c.ncom_rec = get16(in + o::ncom_rec);
  c.ncoms_rec = get16(in + o::ncoms_rec);
  c.ncom_tr = get16(in + o::ncom_tr);
  c.ncoms_tr = get16(in + o::ncoms_tr);
  c.rc_time = get32(in + o::rc_time);
  c.tr_time = get32(in + o::tr_time);
  c.index = get16(in + o::index);
  c.route = get16(in + o::route);
  c.unic = get32(in + o::unic);
  c.size = get16(in + o::size);
  c.type = get16(in + o::type);
  c.status = get16(in + o::status);
  c.type_tlg = le::gets16(in + o::type_tlg);
  // The positions and widths must match the packing in catflop_encode bit for bit, or archives
  // already written would be read with wrong values.
  const uint16_t w = get16(in + o::bits52);
  c.YB = uint8_t(le::field(w, 0, 1));
  c.transit = uint8_t(le::field(w, 1, 1));
  c.t_ind = uint8_t(le::field(w, 2, 1));
  c.prt = uint8_t(le::field(w, 3, 3));
  c.numroute = uint8_t(le::field(w, 6, 2));
  c.ctg = uint8_t(le::field(w, 8, 4));
  c.pp = uint8_t(le::field(w, 12, 4));
  const uint8_t b = in[o::bits54];
  c.count_rep = uint8_t(b & 0x0F);
  c.pr_zas = uint8_t((b >> 4) & 1);
  c.pr_serv_tlg = uint8_t((b >> 5) & 1);
  std::memcpy(c.auto_ans_rec, in + o::auto_ans_rec, 21);
  std::memcpy(c.auto_ans_tr, in + o::auto_ans_tr, 21);
  std::memcpy(c.data_give, in + o::data_give, 70);
  c.dann_pod = le::gets32(in + o::dann_pod);
  c.schem = get16(in + o::schem);
  std::memcpy(c.kas_num, in + o::kas_num, 15);
  c.tcost = get32(in + o::tcost);
  c.cost = le::gets32(in + o::cost);
  c.c_count_t = le::gets16(in + o::c_count_t);
  c.rkn = le::gets16(in + o::rkn);
  c.rkn_cost = le::gets16(in + o::rkn_cost);
  for (int i = 0; i < 2; ++i) {
    c.trass_obx[i].napr = le::gets16(in + o::trass_obx + 4 * i);
    c.trass_obx[i].line = le::gets16(in + o::trass_obx + 4 * i + 2);
  }
  c.index_for = le::gets32(in + o::index_for);
  c.net_for = t_net(le::gets16(in + o::net_for));
  c.napr_for = le::gets16(in + o::napr_for);
}

S_CATARX catarx_unprepared(uint16_t k) {
  // The zeroing is what marks the record as unprepared: dtwork stays 0, and that is the one field
  // catarx_prepared looks at.
  S_CATARX r{};
  r.id = DARX_ID;
  r.nom = k;
  r.ny = DARX_NY_NONE;
  r.kcomm = DARX_KCOMM_NONE;
  r.size = DARX_SIZE_NONE;
  r.free = DARX_FREE_NONE;
  return r;
}

// ------------------------------------------------------- passport and copy

void copy_pasp(S_CATFLOP* c, const t_pascom* p, uint32_t offset) {
  if (!c || !p) return;
  *c = S_CATFLOP{};
  // The one field not taken from the passport: the caller passes the record's place in the data
  // file, and pasp_copy does not carry it back.
  c->yk = offset;
  c->dcom = p->dcom;
  c->type_net = p->type_net;
  c->lnapr = p->lnapr;
  c->nnapr = p->nnapr;
  c->nnapr_rc = p->nnapr_rc;
  c->ln_rec = p->ln_rec;
  c->ln_tr = p->ln_tr;
  c->ncom_rec = p->ncom_rec;
  c->ncoms_rec = p->ncoms_rec;
  c->ncom_tr = p->ncom_tr;
  c->ncoms_tr = p->ncoms_tr;
  c->rc_time = p->rc_time;
  c->tr_time = p->tr_time;
  c->index = p->index;
  c->route = p->route;
  c->unic = p->unic;
  c->size = p->size;
  c->type = p->type;
  c->status = p->status;
  c->type_tlg = p->type_tlg;
  // Two passport flags become one, so the way back cannot tell them apart: a passport with YB 0
  // and pr_YB 1 returns from its copy with YB 1.
  c->YB = (p->YB || p->pr_YB) ? 1 : 0;
  c->transit = p->transit;
  c->t_ind = p->t_ind;
  c->prt = p->prt;
  c->numroute = p->numroute;
  c->ctg = p->ctg;
  c->pp = p->pp;
  c->count_rep = p->count_rep;
  c->pr_zas = p->pr_zas;
  c->pr_serv_tlg = p->pr_serv_tlg;
  std::memcpy(c->auto_ans_rec, p->auto_ans_rec, 21);
  std::memcpy(c->auto_ans_tr, p->auto_ans_tr, 21);
  std::memcpy(c->data_give, p->data_give, 70);
  c->dann_pod = p->dann_pod;
  c->schem = p->schem;
  std::memcpy(c->kas_num, p->kas_num, 15);
  c->tcost = p->tcost;
  c->cost = p->cost;
  c->c_count_t = p->c_count_t;
  c->rkn = p->rkn;
  c->rkn_cost = p->rkn_cost;
  c->trass_obx[0] = p->trass_obx[0];
  c->trass_obx[1] = p->trass_obx[1];
  c->index_for = p->index_for;
  c->net_for = p->net_for;
  c->napr_for = p->napr_for;
}

void pasp_copy(t_pascom* p, const S_CATFLOP* c) {
  if (!c || !p) return;
  p->dcom = c->dcom;
  p->type_net = c->type_net;
  p->lnapr = c->lnapr;
  p->nnapr = c->nnapr;
  p->nnapr_rc = c->nnapr_rc;
  p->ln_rec = c->ln_rec;
  p->ln_tr = c->ln_tr;
  p->ncom_rec = c->ncom_rec;
  p->ncoms_rec = c->ncoms_rec;
  p->ncom_tr = c->ncom_tr;
  p->ncoms_tr = c->ncoms_tr;
  p->rc_time = c->rc_time;
  p->tr_time = c->tr_time;
  p->index = c->index;
  p->route = c->route;
  p->unic = c->unic;
  p->size = c->size;
  p->type = c->type;
  p->status = c->status;
  p->type_tlg = c->type_tlg;
  p->YB = c->YB;
  p->transit = c->transit;
  p->t_ind = c->t_ind;
  p->prt = c->prt;
  p->numroute = c->numroute;
  p->ctg = c->ctg;
  p->pp = c->pp;
  p->count_rep = c->count_rep;
  p->pr_serv_tlg = c->pr_serv_tlg;
  std::memcpy(p->auto_ans_rec, c->auto_ans_rec, 21);
  std::memcpy(p->auto_ans_tr, c->auto_ans_tr, 21);
  std::memcpy(p->data_give, c->data_give, 70);
  p->dann_pod = c->dann_pod;
  p->schem = c->schem;
  std::memcpy(p->kas_num, c->kas_num, 15);
  p->tcost = c->tcost;
  p->cost = c->cost;
  p->c_count_t = c->c_count_t;
  p->rkn = c->rkn;
  p->rkn_cost = c->rkn_cost;
  p->trass_obx[0] = c->trass_obx[0];
  p->trass_obx[1] = c->trass_obx[1];
  p->index_for = c->index_for;
  p->net_for = c->net_for;
  p->napr_for = c->napr_for;
}

// ------------------------------------------------------------------- names

int formNameFDarx(char* name, char drive, int k) {
  if (!name) return 0;
  std::string dir = NAME_DIR_DARX ? NAME_DIR_DARX : "";
  // Only the directory part counts: no drive of its own, no file name.
  if (dir.size() >= 2 && dir[1] == ':') dir.erase(0, 2);
  // The text up to the last backslash is kept, so a setting of D:\ARX\FILE with drive C and k 7
  // gives C:\ARX\007. With no backslash the directory is empty and the name becomes C:007.
  const auto cut = dir.find_last_of('\\');
  dir = cut == std::string::npos ? std::string() : dir.substr(0, cut + 1);
  std::snprintf(name, 80, "%c:%s%03d", drive, dir.c_str(), k);
  return 1;
}

std::string darx_data_name(char drive, int k) {
  char name[80];
  formNameFDarx(name, drive, k);
  return name;
}

std::string darx_cat_name(int k) {
  char num[8];
  std::snprintf(num, sizeof num, "%03d", k);
  return std::string(NAME_ZAP_FLOP ? NAME_ZAP_FLOP : "") + num;
}

// ------------------------------------------------------ catalogue records

int WriteCatArx(int fd, int k, const S_CATARX* r) {
  if (fd < 0 || !r || k < 0) return 0;
  uint8_t buf[S_CATARX_SIZE];
  catarx_encode(*r, buf);
  const int32_t at = int32_t(k) * int32_t(S_CATARX_SIZE);
  // The seek has to land exactly on the record, otherwise the write would go over a neighbour.
  // Record 3, for instance, starts at 3 x 36 = 108.
  if (ZUV_lseek(fd, at, 0) != at) return 0;
  return ZUV_write(fd, buf, S_CATARX_SIZE) == int(S_CATARX_SIZE) ? 1 : 0;
}

int write_cat_flop(int k, const S_CATARX* r) { return WriteCatArx(F_CAT_DARX, k, r); }

int read_cat_flop(int k, S_CATARX* r) {
  // k runs from 0 to Q_DISCET - 1. On a failure here or below, *r and TR_SOOB_ARX stay as they
  // were.
  if (F_CAT_DARX < 0 || !r || k < 0 || k >= Q_DISCET) return 0;
  uint8_t buf[S_CATARX_SIZE];
  const int32_t at = int32_t(k) * int32_t(S_CATARX_SIZE);
  if (ZUV_lseek(F_CAT_DARX, at, 0) != at) return 0;
  if (ZUV_read(F_CAT_DARX, buf, S_CATARX_SIZE) != int(S_CATARX_SIZE)) return 0;
  catarx_decode(buf, *r);
  // A side effect that callers share: when sbroc_arx reads the record again after smena_disc,
  // TR_SOOB_ARX also follows the file that is current by then.
  if (k == T_DISCET) TR_SOOB_ARX = r->kcomm;
  return 1;
}

// ------------------------------------------------------------- read side

int darx_open(int k, DarxFile* f) {
  if (!f) return 0;
  *f = DarxFile{};
  S_CATARX r{};
  // *f was reset first, so a failure leaves both handles at -1 and darx_close has nothing to do.
  // For the same reason an f that is still open must go through darx_close before it is used
  // again, or its handles are lost.
  if (!read_cat_flop(k, &r) || !catarx_prepared(r)) return 0;
  f->k = k;
  f->cat = r;
  f->data = ZUV_open(darx_data_name(char(r.ny), k).c_str(), F_RDONLY);
  f->cat_fd = ZUV_open(darx_cat_name(k).c_str(), F_RDONLY);
  return 1;
}

void darx_close(DarxFile* f) {
  if (!f) return;
  if (f->data >= 0) ZUV_close(f->data);
  if (f->cat_fd >= 0) ZUV_close(f->cat_fd);
  f->data = f->cat_fd = -1;
}

uint32_t darx_entries(const DarxFile& f) {
  if (f.cat_fd < 0) return 0;
  // Seeking to the end yields the length. A length of 600 gives 2 entries, as an unfinished third
  // is not counted. The seek moves the file position, which darx_entry sets anew for itself.
  const int32_t len = ZUV_lseek(f.cat_fd, 0, 2);
  return len > 0 ? uint32_t(len) / S_CATFLOP_SIZE : 0;
}

int darx_entry(const DarxFile& f, uint32_t i, S_CATFLOP* c) {
  // Offsets are signed 32-bit. 0x7FFFFFFF / 256 is 8388607, so the last index let through is
  // 8388606, whose entry starts at 2147483136 and still ends within the range.
  if (f.cat_fd < 0 || !c || i >= 0x7FFFFFFFu / S_CATFLOP_SIZE) return 0;
  const int32_t at = int32_t(i * S_CATFLOP_SIZE);
  uint8_t buf[S_CATFLOP_SIZE];
  if (ZUV_lseek(f.cat_fd, at, 0) != at) return 0;
  if (ZUV_read(f.cat_fd, buf, S_CATFLOP_SIZE) != int(S_CATFLOP_SIZE)) return 0;
  catflop_decode(buf, *c);
  return 1;
}

// After the seek it reads strictly forward, so the order of the steps is the order of the bytes in
// the record. Outputs are filled as they are reached: when the result is DARX_TEXT, *chain and *c
// already hold the record's values.
int darx_read_rec(int fd, uint32_t off, uint32_t* chain, S_CATFLOP* c, char* text, uint32_t cap) {
  if (fd < 0 || off > 0x7FFFFFFFu || ZUV_lseek(fd, int32_t(off), 0) != int32_t(off)) return DARX_SEEK;
  uint8_t id = 0;
  if (ZUV_read(fd, &id, 1) != 1) return DARX_FIRST;
  if (id != DARX_ID) return DARX_NOT_A;
  uint8_t w[4];
  if (ZUV_read(fd, w, 4) != 4) return DARX_CHAIN;
  if (chain) *chain = get32(w);
  uint8_t buf[S_CATFLOP_SIZE];
  if (ZUV_read(fd, buf, S_CATFLOP_SIZE) != int(S_CATFLOP_SIZE)) return DARX_COPY;
  S_CATFLOP copy{};
  catflop_decode(buf, copy);
  if (c) *c = copy;
  if (!text) return DARX_OK;
  // One byte is kept for the closing zero: with cap 80 a text of 79 bytes fits, and one of 80 is
  // refused before a byte of it is read. size is 16-bit, so a cap of 65536 takes any text.
  if (cap == 0 || copy.size >= cap) return DARX_TEXT;
  if (copy.size && ZUV_read(fd, text, copy.size) != int(copy.size)) return DARX_TEXT;
  text[copy.size] = 0;
  return DARX_OK;
}
