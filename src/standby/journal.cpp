// The reserve journal's writers (standby.h) and the layouts of its files
// (journal.h).
//
// On a main machine working with a reserve the store, the counters, the
// statistics, the clock and the configuration call a writer for every
// change they make. A writer reads the record file's header, writes the
// event's data block into the parameter file at CurPosWrtTxtEvent, then
// the 18-byte record into the slot the header's Count names, then the
// header with Count advanced: block, record, header, each a whole write of
// its own that has reached the file before the next one starts, so that a
// reader on another machine who sees the new Count finds the record, and
// the record finds its block.
//
// Failures: a seek, read or write that fails ends the event at that step
// with 0 and no message; the header is written last, so it never points at
// a record that is missing, and a block that could not be written leaves
// CurPosWrtTxtEvent where it was. A header whose Count lies outside the
// ring is refused rather than written past the file's end.
#include "standby/journal.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "config/directions.h"
#include "config/lines.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "run/run.h"
#include "store/records.h"
#include "store/store.h"
#include "tables/params.h"

int16_t F_EVNT = -1, F_TXT_EVNT = -1;
int32_t CurPosWrtTxtEvent = 0;

// ---------------------------------------------------------------- layouts

void hdr_fevnt_encode(const hdrFEVNT& h, uint8_t* out) {
  le::put32(out, h.Count);
  le::put32(out + 4, h.lastEvent);
}
void hdr_fevnt_decode(const uint8_t* in, hdrFEVNT& h) {
  h.Count = le::get32(in);
  h.lastEvent = le::get32(in + 4);
}

void tevnt_encode(const tEVNT& e, uint8_t* out) {
  out[0] = e.Cmd;
  out[1] = 0;
  le::put32(out + 2, e.NCount);
  le::put32(out + 6, e.NlastEvent);
  std::memcpy(out + 10, e.Prm, 8);
}
void tevnt_decode(const uint8_t* in, tEVNT& e) {
  e.Cmd = in[0];
  e.NCount = le::get32(in + 2);
  e.NlastEvent = le::get32(in + 6);
  std::memcpy(e.Prm, in + 10, 8);
}

void hdr_prm_encode(const hdrPrmEvnt& h, uint8_t* out) {
  out[0] = h.id;
  out[1] = 0;
  le::put32(out + 2, uint32_t(h.pos));
  le::put16(out + 6, h.size);
}
void hdr_prm_decode(const uint8_t* in, hdrPrmEvnt& h) {
  h.id = in[0];
  h.pos = le::gets32(in + 2);
  h.size = le::get16(in + 6);
}

int evnt_block_size(uint8_t code) {
  switch (code) {
    case c_ClsStsCKK: return 100;
    case c_AddAb: case c_MfyAb: case c_DelAb: return 8;
    case c_CrtSx: case c_DelSx: return 8;
    case c_AddIndSx: case c_MfyIndSx: case c_DelIndSx: return 8;
    case c_AddInd3Napr: case c_DelInd3Napr: return 6;
    case c_AddInd6Napr: case c_DelInd6Napr: return 8;
    case c_MfyRaspNapr: return 12;
    case c_MfyRedNapr: return 72;
    case c_MfyObxNapr: return 18;
    case c_MfyKTrf: return 6;
    case c_MfyParLine: return 128;
    case c_MfyParLAO: return 20;
    case c_MfyParLNotes: return 60;
    case c_MfyParNapr: return 206;
    case c_AddMrk: case c_MfyMrk: case c_DelMrk: case c_MfyTrf: return 238;
    case c_MfyITrf: return 72;
    case c_MfyNDS: case c_MfyCost: case c_MfyNalSP: return 720;
    case c_MfyMinTrfLtr: return 180;
    case c_MfyIKwit: return 12;
    case c_QueCopyNP: return 10;
    case c_MfyRedNaprPrt: return 40;
    case c_MfyCntTrf: case c_InsCntTrf: case c_DelCntTrf: return 50;
    case c_AddIndex: case c_MfyIndex: case c_DelIndex: return 26;
    default: return 0;
  }
}

int evnt_keeps_tail(uint8_t code) {
  return code == c_AddLnNapr || code == c_DelLnNapr || code == c_MfyStsNapr || code == c_SetPrOpl;
}

int read_hdr_fevnt(int fd, hdrFEVNT* h) {
  uint8_t b[HDR_FEVNT_SIZE];
  if (fd < 0 || !h || ZUV_lseek(fd, 0, 0) != 0 || ZUV_read(fd, b, uint16_t(HDR_FEVNT_SIZE)) != int(HDR_FEVNT_SIZE))
    return 0;
  hdr_fevnt_decode(b, *h);
  return 1;
}

// ---------------------------------------------------------------- writing

namespace {

// The families of the journal switches.
enum Family { CNT, STS, TRX, CFG };

bool switched_off(Family f) {
  switch (f) {
    case CNT: return disableSaveCnt != 0;
    case STS: return disableSaveSts != 0;
    case TRX: return disableSaveTrx != 0;
    case CFG: return disableSaveCfg != 0;
  }
  return true;
}

// Every writer's first test: the family's switch, the start-up, the role.
bool refused(Family f) {
  return switched_off(f) || START_ZUV || isRESERV || !isUnderLAN || F_EVNT < 0;
}

bool put_at(int fd, int32_t off, const uint8_t* b, uint16_t n) {
  return fd >= 0 && ZUV_lseek(fd, off, 0) == off && ZUV_write(fd, b, n) == int(n);
}

// The largest block: a stored telegram with the longest text.
uint8_t g_block[HDR_PRM_SIZE + TRX_HEAD + TRX_TEXT_MAX];

// The data of one block, gathered from up to three parts.
struct Part {
  const void* data;
  uint16_t size;
};

// Writes a block (header and data in one write) at CurPosWrtTxtEvent and
// advances the position; the block's position, or -1 with the position
// unchanged. `flush`: the parameter file is flushed after the data.
int32_t put_block(std::initializer_list<Part> parts, bool flush) {
  uint16_t size = 0;
  for (const Part& p : parts) size = uint16_t(size + p.size);
  if (size > sizeof g_block - HDR_PRM_SIZE) return -1;
  const int32_t pos = CurPosWrtTxtEvent;
  hdr_prm_encode(hdrPrmEvnt{PRM_ID, pos, size}, g_block);
  uint16_t at = uint16_t(HDR_PRM_SIZE);
  for (const Part& p : parts) {
    if (p.size) std::memcpy(g_block + at, p.data, p.size);
    at = uint16_t(at + p.size);
  }
  if (!put_at(F_TXT_EVNT, pos, g_block, at)) return -1;
  if (flush && ZUV_flush(F_TXT_EVNT) != 0) return -1;
  CurPosWrtTxtEvent = txt_next(pos, size);
  return pos;
}

// The header as it stands; false when it cannot be read or its Count lies
// outside the ring.
bool header(hdrFEVNT* h) { return read_hdr_fevnt(F_EVNT, h) && h->Count <= EVNT_MAX_COUNT; }

// Steps 6 and 7: the record into its slot, then the header.
int put_record(tEVNT& e, const hdrFEVNT& h, bool stamp) {
  uint8_t rec[TEVNT_SIZE];
  tevnt_encode(e, rec);
  if (!put_at(F_EVNT, evnt_slot_offset(h.Count), rec, uint16_t(TEVNT_SIZE))) return 0;
  uint8_t hb[HDR_FEVNT_SIZE];
  hdr_fevnt_encode(hdrFEVNT{evnt_next(h.Count), stamp ? IdEVENT : h.lastEvent}, hb);
  if (!put_at(F_EVNT, 0, hb, uint16_t(HDR_FEVNT_SIZE))) return 0;
  if (evnt_next(h.Count) == 0) evnt_lap();  // after the header: a reader never sees a lap too early
  return 1;
}

// A whole event: the record's count and stamp, the block (its position at
// parameter byte pos_at), the record and the header.
int journal(tEVNT e, std::initializer_list<Part> block, int pos_at, bool flush = false) {
  hdrFEVNT h;
  if (!header(&h)) return 0;
  e.NCount = evnt_next(h.Count);
  e.NlastEvent = IdEVENT;
  if (block.size()) {
    const int32_t pos = put_block(block, flush);
    if (pos < 0) return 0;
    e.set32(pos_at, uint32_t(pos));
  }
  return put_record(e, h, true);
}

tEVNT event(uint8_t code) {
  tEVNT e{};
  e.Cmd = code;
  return e;
}

}  // namespace

int SaveUniForRsv(const S_SUNIC* r) {
  if (refused(CNT) || !r) return 0;
  uint8_t b[S_SUNIC_SIZE];
  sunic_encode(*r, b);
  return journal(event(c_UNI), {{b, uint16_t(sizeof b)}}, 2, true);
}

int SaveCntForRsv(int line, const S_SYSCONT* r) {
  if (refused(CNT) || !r) return 0;
  uint8_t b[S_SYSCONT_SIZE];
  syscont_encode(*r, b);
  tEVNT e = event(c_CNT);
  e.set16(0, line);
  return journal(e, {{b, uint16_t(sizeof b)}}, 2, true);
}

int SaveStsZuvForRsv(const uint8_t* rec) {
  if (refused(STS) || !rec) return 0;
  return journal(event(c_STS), {{rec, 292}}, 2, true);
}

int SaveStsHdrLnForRsv(int line, const uint8_t* rec) {
  if (refused(STS) || !rec) return 0;
  tEVNT e = event(c_STS_HL);
  e.set16(0, line);
  return journal(e, {{rec, 36}}, 2);
}

int SaveStsLnForRsv(int line, const uint8_t* bd, const uint8_t* st) {
  if (refused(STS) || !bd || !st) return 0;
  tEVNT e = event(c_STS_L);
  e.set16(0, line);
  return journal(e, {{bd, 128}, {st, 42}}, 2);
}

int SaveStsNaprForRsv(int napr, const uint8_t* rec) {
  if (refused(STS) || !rec) return 0;
  tEVNT e = event(c_STS_N);
  e.set16(0, napr);
  return journal(e, {{rec, 36}}, 2);
}

int SaveTmrForRsv(int code) {
  if (refused(STS) || (code != c_HOR && code != c_DAY && code != c_EXIT)) return 0;
  tEVNT e = event(uint8_t(code));
  e.set32(0, ZUVdostounix(&TEK_DAT, &TEK_TIME));
  return journal(e, {}, 0);
}

int SaveEvntTrxForRsv(int code, uint32_t slot, const SQUE* q, const t_pascom* p, const char* text) {
  if (refused(TRX)) return 0;
  if (code != c_CRT && code != c_DST && code != c_DEL && code != c_GIVE && code != c_BACK) return 0;
  tEVNT e = event(uint8_t(code));
  e.set32(0, slot);
  if (code != c_CRT && code != c_DST) return journal(e, {}, 0);
  if (!q || !p) return 0;
  uint8_t head[TRX_HEAD];
  que_encode(*q, head);
  pascom_encode(*p, head + SQUE_SIZE);
  if (code == c_DST) {
    static const std::string no_text = "Нет текста тлг"_866;
    return journal(e, {{head, TRX_HEAD}, {no_text.data(), uint16_t(no_text.size())}}, 4);
  }
  const uint16_t limit = p->size < TRX_TEXT_MAX ? p->size : uint16_t(TRX_TEXT_MAX - 1);
  const uint16_t n = text ? uint16_t(strnlen(text, limit)) : 0;
  return journal(e, {{head, TRX_HEAD}, {text, n}}, 4);
}

int SaveConfigForRsv(int code) {
  if (refused(CFG)) return 0;
  if (!(code >= c_FABON && code <= c_FCOD) && code != c_FINDEX) return 0;
  hdrFEVNT h;
  if (!header(&h)) return 0;
  tEVNT e = event(uint8_t(code));
  return put_record(e, h, false);
}

CONFIG_HOOK(save_for_reserve, SaveConfigForRsv);

namespace {
// A direction's state by the dispatcher's command (config/napr_state.cpp).
int dir_state_for_reserve(int napr, int state) {
  tEVNT ev{};
  ev.Cmd = c_MfyStsNapr;
  ev.set16(0, napr);
  ev.set16(2, state);
  return SaveEvntCfgForRsv(&ev, nullptr);
}
}  // namespace
CONFIG_HOOK(dir_state_for_reserve, dir_state_for_reserve);

namespace {
// A change by the direction editors (config/napr_edit.cpp).
int dir_event_for_reserve(int code, int napr, int value, const void* block) {
  tEVNT ev{};
  ev.Cmd = uint8_t(code);
  ev.set16(0, napr);
  ev.set16(2, value);
  return SaveEvntCfgForRsv(&ev, block);
}
}  // namespace
CONFIG_HOOK(event_for_reserve, dir_event_for_reserve);

namespace {
// A change of the line editors (config/lines.h, config/lineparam.h): the
// code, the eight values of the record and the code's block.
int line_for_reserve(uint8_t code, const uint8_t* values, const void* block) {
  tEVNT ev{};
  ev.Cmd = code;
  if (values) std::memcpy(ev.Prm, values, sizeof ev.Prm);
  return SaveEvntCfgForRsv(&ev, block);
}
}  // namespace
LINEOPS_HOOK(journal, line_for_reserve);

int SaveEvntCfgForRsv(tEVNT* ev, const void* data) {
  if (refused(CFG) || !ev) return 0;
  tEVNT e = event(ev->Cmd);
  std::memcpy(e.Prm, ev->Prm, evnt_keeps_tail(ev->Cmd) ? 8 : 4);
  const int size = evnt_block_size(ev->Cmd);
  if (size == 0) {
    // The values stand in the record; a code without a block of its own
    // carries the parameter file's position as the others do.
    if (!evnt_keeps_tail(ev->Cmd)) e.set32(4, uint32_t(CurPosWrtTxtEvent));
    return journal(e, {}, 0);
  }
  if (!data) return 0;
  return journal(e, {{data, uint16_t(size)}}, 4);
}

namespace {
void journal_reset() {
  F_EVNT = F_TXT_EVNT = -1;  // closed with every other file by the file layer's reset
  CurPosWrtTxtEvent = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, journal_reset);
