// What the search window does with its hits (store/findwin.h): the result
// files and dBASE tables, the viewers, sending a telegram again and
// printing its journal entries.
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "config/lineparam.h"
#include "config/services.h"
#include "console/field.h"
#include "console/glyphs.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "store/dbf.h"
#include "store/findwin.h"
#include "store/queues.h"
#include "store/store.h"
#include "store/zrn.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "telegram/dialog.h"
#include "telegram/servtlg.h"

namespace {

// Carries out what the operator asks of search hits: show one, send it again, print its journal
// entries, or run a whole search into files. hit_text fetches a hit's text and passport from
// whichever archive holds it, and the caller must hand the text to find_free_text. For files,
// find_to_file creates the output, starts the search and passes each portion from find_cont to
// asy_file_sbr or asy_file_sbr_t until a portion is empty, a write fails or Esc is pressed.
void refuse() { sound_start(SOUND_ERRS, 1); }
WN_ts* P() { return wn[6]; }  // the print window

void print_open() {
  WN_clear(P());
  WN_displ(P());
}
void print_close() { WN_undispl(P()); }

// A text in the print window until a key is pressed.
void print_wait(const char* text) {
  print_open();
  WN_outtext(P(), text, 6, 1);
  uint16_t scan = 0, cod = 0;
  KB_wait_key(scan, cod);
  print_close();
}

// The text of a hit: from the current archive, or from the long-term
// archive (with the drive check when asked: a text on a removable disk is
// then none). The passport goes to p.
char* hit_text(const t_find_hit& h, t_pascom* p, int check, int* code) {
  *code = 0;
  // A negative flp marks a hit in the current archive, found by its slot np; otherwise flp is the
  // archive file and off the place in it.
  if (h.flp < 0) return find_get_ta(p, h.np);
  return find_get_td(h.flp, h.off, p, code, check);
}

// The drive letter of an archive file, 0 when its record is unreadable.
char file_drive(int16_t file) {
  S_CATARX c{};
  return read_cat_flop(file, &c) ? char(c.ny) : 0;
}

}  // namespace

// ------------------------------------------------------------ the viewers

namespace {

// v receives day, month, year, hour and minute, in the order the passport's format strings take
// them.
void date_time(uint32_t t, int* v) {
  ZDATE d{};
  ZTIME tm{};
  ZUVunixtodos(t, &d, &tm);
  v[0] = d.da_day, v[1] = d.da_mon, v[2] = d.da_year, v[3] = tm.ti_hour, v[4] = tm.ti_min;
}

}  // namespace

// Uses up to seven rows, row to row + 6, at fixed columns. Optional items are skipped without
// moving the others, and a null window or passport draws nothing.
void que_pasp(WN_ts* w, const t_pascom* p, int row) {
  if (!w || !p) return;
  char net[16] = {};
  get_name_net(p->type_net, net);
  WN_printf(w, 2, row, 0, "%08ld", long(p->unic));
  WN_printf(w, 11, row, 0, "ПРТ=%s КТГ=%s"_866, yk_t_typ_tlg_prt(p->prt), yk_t_typ_tlg_ctg(p->ctg));
  WN_printf(w, 38, row, 0, "Инд:%03d%03d Сеть:%s"_866, int(p->route), int(p->index), net);
  if (p->schem) WN_printf(w, 60, row, 0, "Сх:%03d"_866, int(p->schem));
  if (p->t_ind) WN_outtext(w, "ч РМИТ"_866, 67, row);
  int v[5];
  date_time(p->rc_time, v);
  WN_printf(w, 1, row + 1, 0, "Принята: %02d.%02d.%04d %02d:%02d Л.%03d (Ц%04d/С%04d) Напр:%03d Дл=%04d"_866, v[0],
            v[1], v[2], v[3], v[4], int(p->ln_rec), int(p->ncom_rec), int(p->ncoms_rec), int(p->nnapr_rc),
            int(p->size));
  if (p->dann_pod) WN_printf(w, 64, row + 1, 0, "Аб:%06ld"_866, long(p->dann_pod));
  // A time at or below the floor means that no delivery is recorded, and its date and line are
  // left out.
  if (p->tr_time > ZUV_TIME_FLOOR) {
    date_time(p->tr_time, v);
    WN_printf(w, 1, row + 2, 0, "Передана:%02d.%02d.%04d %02d:%02d Л.%03d (Ц%04d/С%04d) Напр:%03d %c"_866, v[0],
              v[1], v[2], v[3], v[4], int(p->ln_tr), int(p->ncom_tr), int(p->ncoms_tr), int(p->nnapr),
              p->status == 2 ? 135 : ' ');  // a late delivery: Cyrillic З
  }
  if (p->YB || p->pr_YB) WN_outtext(w, "с УВ"_866, 60, row + 2);
  // -1 stands for no particular line.
  if (p->nline != -1) WN_printf(w, 65, row + 2, 0, "для Л:%03d"_866, int(p->nline));
  WN_printf(w, 2, row + 3, 0, "Переприемы %02d  Повторы %02d Обход %02d"_866, int(p->pp), int(p->count_rep),
            int(p->numroute));
  for (int i = 0; i < 2; ++i) {
    const TRASS_OBX& t = p->trass_obx[i];
    // An empty entry keeps its place: the second one is drawn at column 60 when index_for is set
    // and at 48 when it is not.
    if (!t.napr) continue;
    if (p->index_for)
      WN_printf(w, 40 + 20 * i, row + 3, 0, "%03d/%03d для %06ld%c"_866, int(t.napr), int(t.line),
                long(p->index_for), p->net_for != 0 ? 'A' : ' ');
    else
      WN_printf(w, 40 + 8 * i, row + 3, 0, "%03d/%03d", int(t.napr), int(t.line));
  }
  // The archive mark of the slot's element, when that element is still
  // this telegram's (a long-term archive passport names the slot it had).
  if (const SQUE* q = que_yk(p->dcom); q && q->pr_arx && q->unic == p->unic)
    WN_outtext(w, "в Д.архиве"_866, 60, row + 3);
  char kas[16] = {};
  // The 16th byte stays 0 and ends the string even when all 15 are in use.
  std::memcpy(kas, p->kas_num, 15);
  WN_printf(w, 2, row + 4, 0, "РКН:%04d Кас.н:%s Слов:%02d"_866, int(p->rkn), kas, int(p->c_count_t));
  if (p->cost && p->tcost > ZUV_TIME_FLOOR) {
    date_time(p->tcost, v);
    WN_printf(w, 42, row + 4, 0, "Стоим:%06ld Оплач:%02d.%02d.%04d"_866, long(p->cost), v[0], v[1], v[2]);
  } else if (p->cost) {
    WN_printf(w, 42, row + 4, 0, "Стоим:%06ld"_866, long(p->cost));
  }
  char ao[21] = {};
  for (int i = 0; i < 20 && p->auto_ans_tr[i]; ++i) ao[i] = char(ascii_displ_mtk(uint8_t(p->auto_ans_tr[i])));
  WN_printf(w, 2, row + 5, 0, "AO=%s", ao);
  // The exchange's signal of each attempt to deliver, as far as the row
  // holds them.
  if (p->type_net == net_AT && EXCHHOOK.text_sys) {
    const int width = w->ex - w->sx - 1;
    // Each signal takes six columns. With a width of 78, j runs to 12, since 1 + 72 + 3 = 76 fits
    // and 82 for j = 13 does not; the size of auto_ans_rec limits it as well.
    for (int j = 0; j < p->count_rep && j < int(sizeof p->auto_ans_rec) && 1 + 6 * j + 3 <= width; ++j)
      WN_printf(w, 1 + 6 * j, row + 6, 0, "%s", EXCHHOOK.text_sys(uint8_t(p->auto_ans_rec[j])));
  }
}

namespace {

// Passport and text in the help window; the text viewer from Enter.
void view(t_pascom* p, char* text) {
  WN_ts* w = wn[4];
  WN_clear(w);
  for (int r = 1; r + 1 < w->dy; ++r) print_clear(w, int16_t(r));  // what a help page drew inside
  wn_draw_bord(4);  // and the joints of its separators
  WN_displ(w);
  que_pasp(w, p, 1);
  print_razd_0(w, 8);
  // Enter opens the text below the passport, Esc leaves, and other keys are ignored. A 0 from
  // find_next_key ends the view too, so a requested program end is not held up here.
  while (find_next_key() && KB_COD != 27) {
    if (KB_COD == 13) {
      dtext(w, text, 8, 7);
      if (prow_c_a()) break;
      continue;
    }
  }
  WN_undispl(w);
}

}  // namespace

void viz_dial(uint32_t slot) {
  t_pascom p{};
  char* text = find_get_ta(&p, slot);
  if (!text) {
    refuse();
    t_error(429, nullptr);
    return;
  }
  view(&p, text);
  // Freed after view returns, because Enter may open the text several times in there.
  find_free_text(text);
}

void viz_dial_f(int16_t file, int32_t off) {
  t_pascom p{};
  int code = 0;
  char* text = find_get_td(file, off, &p, &code, 0);
  if (!text) {
    refuse();
    // Codes 1, 3 and 4 have messages of their own; other failures share 429 with viz_dial.
    t_error(code == 1 ? 426 : code == 3 ? 427 : code == 4 ? 428 : 429, nullptr);
    return;
  }
  view(&p, text);
  find_free_text(text);
}

// ------------------------------------------------------------ send again

void find_send(t_find* f, int k) {
  const t_find_hit& h = f->hit[k];
  print_open();
  WN_printf(P(), 1, 1, 465);
  // Six places for the digits of the index and a seventh for the net sign.
  char buf[8] = "       ";
  if (WN_inp_t(P(), 1, 22, 7, buf, 0x1F, FALSE) != 0) {
    print_close();
    return;
  }
  print_close();
  long ind = 0;
  char digits[7] = {};
  std::memcpy(digits, buf, 6);
  // Up to six digits are read: 123456 is route 123, index 456, and 12 alone is route 0, index 12.
  if (std::sscanf(digits, "%6ld", &ind) != 1 || ind < 1 || ind > 999999) {
    refuse();
    t_error(425, nullptr);
    return;
  }
  const uint8_t n = uint8_t(buf[6]);
  // Latin A and 0x80, the Cyrillic A of CP866, look alike, so both select net_AT; another sign or
  // a blank gives net_KC.
  const t_net net = n == 'A' || n == 0x80 ? net_AT : net_KC;
  // The disk may have to be inserted first. Message 462 names the archive file, and Esc gives up
  // before the text is read.
  if (h.flp >= 0 && !test_wint(get_number_disc(file_drive(h.flp)))) {
    char q[80];
    wn_sprintf(q, sizeof q, make_frm(462) ? make_frm(462) : "", int(h.flp));
    print_open();
    WN_outtext(P(), q, 1, 1);
    uint16_t scan = 0, cod = 0;
    KB_wait_key(scan, cod);
    print_close();
    if (cod == 27) return;
  }
  int code = 0;
  const uint32_t unic = find_send_to(h, ind, net, &code);
  if (unic) return;
  // Code 0 without a telegram means that the text was found but c_creat failed.
  if (code == 0) {
    print_wait("Нет"_866);
  } else if (h.flp >= 0 && code != 1) {
    char q[80];
    wn_sprintf(q, sizeof q, make_frm(463) ? make_frm(463) : "", int(file_drive(h.flp)));
    refuse();
    print_wait(q);
  } else {
    refuse();
    print_wait(make_frm(464) ? make_frm(464) : "");
  }
}

// Creates a new telegram from the archived text, with the passport readdressed to ind and net.
// Returns its number, or 0 with the reason in code.
uint32_t find_send_to(const t_find_hit& h, long ind, t_net net, int* code) {
  t_pascom p{};
  int why = 0;
  char* text = hit_text(h, &p, 0, &why);
  // A failure without a code of its own becomes 5, because 0 is kept for a failed c_creat.
  if (!text) {
    *code = why ? why : 5;
    return 0;
  }
  *code = 0;
  // Saved before c_creat gets the passport, because the log line for a long-term archive hit names
  // both numbers.
  const uint32_t old_unic = p.unic;
  p.status = 3;
  p.route = uint16_t(ind / 1000);
  p.index = uint16_t(ind % 1000);
  p.type_net = net;
  // A passport from the long-term archive loses its line, so the new telegram is tied to none.
  if (h.flp >= 0) p.nline = -1;
  const int ok = c_creat(&p, text);
  find_free_text(text);
  if (!ok) return 0;
  char line[96];
  if (h.flp < 0)
    std::snprintf(line, sizeof line, "Тлг %08ld повторно передана из арх на напр %03d"_866, long(p.unic), int(p.nnapr));
  else
    std::snprintf(line, sizeof line, "Тлг %08ld:%08ld повторно передана из арх на напр %03d"_866, long(old_unic),
                  long(p.unic), int(p.nnapr));
  toProtocol(line);
  // 0 would read as a failure, so a missing number is answered as 1.
  return p.unic ? p.unic : 1;
}

// ------------------------------------------------------------ journals

void find_send_jrn(t_find* f, int k) {
  const t_find_hit& h = f->hit[k];
  print_open();
  WN_outtext(P(), "Направление печати журналов:"_866, 1, 1);
  char buf[4] = "   ";
  const int r = WN_inp_i(P(), 1, 31, 3, buf, 0x1F);
  print_close();
  int ndr = 0;
  // Directions run from 1 to MAX_QNAPR - 1 and need an entry in TB_NAPR; another value or a
  // broken-off input ends without a message.
  if (r != 0 || std::sscanf(buf, "%3d", &ndr) != 1 || ndr < 1 || ndr >= MAX_QNAPR || !TB_NAPR || !TB_NAPR[ndr])
    return;
  t_pascom p{};
  int code = 0;
  char* text = hit_text(h, &p, 1, &code);  // a file on a removable disk is skipped
  if (!text) return;
  // The text was read just to obtain the passport, which is all that form_jour gets.
  find_free_text(text);
  if (!DLGHOOK.form_jour) return;
  if (char* j = DLGHOOK.form_jour(&p, 0)) c_creat_BHC(j, ndr, -1, -1);
  // The second entry is made only for a telegram tied to a line or with a recorded delivery.
  if (p.nline != -1 || p.tr_time > ZUV_TIME_FLOOR)
    if (char* j = DLGHOOK.form_jour(&p, 1)) c_creat_BHC(j, ndr, -1, -1);
}

// ------------------------------------------------------------ the files

namespace {
// Esc stops an output: the search ends with what was written.
bool stop_at_esc() {
  // isESC carries the stop out of the portion: the writers answer 1, as for success, and
  // find_to_file ends its loop on the flag.
  if (!TestEsc()) return false;
  isESC = TRUE;
  return true;
}
}  // namespace

// Writes one portion, as dBASE records for kind 1 and as encoded T_ASY_SIZE records otherwise. A 0
// means a failed write; a stop by Esc is not a failure.
int asy_file_sbr(int fd, t_find* f, int kind) {
  for (int k = 0; k < f->k_find; ++k) {
    if (stop_at_esc()) return 1;
    const t_find_hit& h = f->hit[k];
    t_pascom p{};
    int code = 0;
    char* text = hit_text(h, &p, 1, &code);
    // A hit whose text cannot be read is still written; asy_of_hit then gets a null passport and
    // has the hit alone to work from.
    const t_asy a = asy_of_hit(h, text, text ? &p : nullptr);
    find_free_text(text);
    int ok;
    if (kind == 1) {
      ok = put_dbf_rec_ZRN(fd, a);
    } else {
      uint8_t rec[T_ASY_SIZE];
      asy_encode(a, rec);
      ok = ZUV_write(fd, rec, T_ASY_SIZE) == int(T_ASY_SIZE);
    }
    if (!ok) return 0;
    rs_go();
  }
  return 1;
}

namespace {

// The drive number of a path, 0 for the current one.
int drive_of(const std::string& path) {
  // A: is 1, B: is 2 and C: is 3, in either letter case.
  if (path.size() >= 2 && path[1] == ':') return std::toupper(uint8_t(path[0])) - 'A' + 1;
  return 0;
}

bool on_removable(const std::string& path) {
  // A path without a drive letter counts as not removable.
  const int d = drive_of(path);
  return d > 0 && !test_wint(int16_t(d));
}

int64_t free_of(const std::string& path) { return get_disc_space(drive_of(path)); }

// Both files of an F7 output created (anew on another diskette): 0, or
// the message of the one that failed.
int create_pair(int* fd, int* ft, const std::string& zrn, const std::string& txt) {
  *fd = ZUV_creat_new(zrn.c_str());
  if (*fd < 0) return 496;
  *ft = ZUV_creat_new(txt.c_str());
  // Both files are needed, so when the second fails the first is closed with 0 and fd goes back to
  // -1.
  if (*ft < 0) {
    ZUV_close_new(*fd, zrn.c_str(), 0);
    *fd = -1;
    return 497;
  }
  return 0;
}

// Setting both handles to -1 lets find_to_file call this again at the end when the pair was
// already closed at a diskette change.
void close_pair(int* fd, int* ft, const std::string& zrn, const std::string& txt) {
  if (*fd >= 0) ZUV_close_new(*fd, zrn.c_str(), 1);
  if (*ft >= 0) ZUV_close_new(*ft, txt.c_str(), 1);
  *fd = *ft = -1;
}

}  // namespace

// The handles are passed by pointer because a full diskette replaces both files in the middle of a
// portion. A null free means that space is not tracked.
int asy_file_sbr_t(int* fd, int* ft, t_find* f, const std::string& zrn, const std::string& txt, int32_t* text_off,
                   int64_t* free) {
  for (int k = 0; k < f->k_find; ++k) {
    if (stop_at_esc()) return 1;
    const t_find_hit& h = f->hit[k];
    t_pascom p{};
    int code = 0;
    char* text = hit_text(h, &p, 1, &code);
    const uint16_t size = text ? p.size : 0;
    // Record and text go onto the same diskette, and together they must leave at least one byte
    // free: 1,000 needed with 1,000 free counts as full.
    if (free && int64_t(size) + int64_t(T_ASY_SIZE) >= *free) {
      // Both files are closed before the question, while their diskette is still in the drive.
      close_pair(fd, ft, zrn, txt);
      // A refusal ends the output with both handles at -1, which keeps find_to_file from adding a
      // write error message.
      if (!t_ask(0, " Поставьте другую дискету и нажмите 'Y' "_866)) {
        find_free_text(text);
        return 0;
      }
      const int m = create_pair(fd, ft, zrn, txt);
      if (m) {
        find_free_text(text);
        refuse();
        t_error(int16_t(m), nullptr);
        return 0;
      }
      // The new diskette's text file starts at its own beginning.
      *text_off = 0;
      *free = free_of(zrn);
      if (int64_t(size) + int64_t(T_ASY_SIZE) >= *free) {
        find_free_text(text);
        refuse();
        t_error(402, nullptr);
        return 0;
      }
    }
    t_asy a = asy_of_hit(h, text, text ? &p : nullptr);
    // The place where the text begins in the .txt file. After texts of 300 and 120 bytes at 0 and
    // 300 the next offset is 420; a hit without text does not move it.
    a.offset = *text_off;
    a.pr_cx = a.pr_zas = 0;
    uint8_t rec[T_ASY_SIZE];
    asy_encode(a, rec);
    // No text write is tried for size 0. The offset and the free space move on only after both
    // writes succeed.
    const bool ok = ZUV_write(*fd, rec, T_ASY_SIZE) == int(T_ASY_SIZE) && (size == 0 || ZUV_write(*ft, text, size) == size);
    find_free_text(text);
    if (!ok) return 0;
    *text_off += size;
    if (free) *free -= int64_t(size) + int64_t(T_ASY_SIZE);
    rs_go();
  }
  return 1;
}

namespace {

// "Имя файла:" in the print window: the name without blanks, "" on Esc.
std::string ask_name() {
  print_open();
  WN_outtext(P(), "Имя файла:"_866, 6, 1);
  char buf[9] = "        ";
  const int r = WN_inp_t(P(), 1, 18, 8, buf, 0x1F, FALSE);
  print_close();
  if (r != 0) return "";
  std::string name;
  // Blanks inside the name go too, so AB CD gives ABCD. An all-blank field gives an empty name,
  // which cancels like Esc.
  for (int i = 0; i < 8 && buf[i]; ++i)
    if (buf[i] != ' ') name += buf[i];
  return name;
}

std::string zrn_path(const std::string& name) {
  std::string dir = NAME_KK_STAT ? NAME_KK_STAT : "";
  if (dir.size() > 62) dir.resize(62);
  // The parts are joined as they stand, so NAME_KK_STAT must bring its own closing separator.
  return dir + "ZRN\\" + name;
}

// A choice in the print window: the index, -1 on Esc.
int choose(const char* title, int n, const char* const* items) {
  print_open();
  WN_outtext(P(), title, 1, 1);
  const int r = WN_inp_tmpl(P(), 1, 1 + int(std::strlen(title)), n, items, 0x1F);
  print_close();
  return r;
}

}  // namespace

// Runs a whole search into files: with texts, a .zrn and a .txt side by side; without, one .zrn or
// .dbf as the operator chooses. The files are created before the search starts, so a creation
// failure is reported without searching.
void find_to_file(t_find* f, bool texts) {
  const std::string name = ask_name();
  if (name.empty()) return;
  const std::string base = zrn_path(name);
  int kind = 0;
  std::string out, txt;
  int fd = -1, ft = -1;
  int where = 0;
  int64_t free_space = 0;
  int64_t* tracked = nullptr;
  if (!texts) {
    static const char* const EXT[2] = {"zrn", "dbf"};
    // Esc answers -1 and falls back to zrn.
    kind = choose("Тип файла: "_866, 2, EXT) == 1 ? 1 : 0;
    out = base + (kind ? ".dbf" : ".zrn");
    fd = ZUV_creat_new(out.c_str());
    if (fd < 0) {
      refuse();
      t_error(494, nullptr);
      return;
    }
    if (kind == 1 && !def_dbf_ZRN(fd)) {
      ZUV_close_new(fd, out.c_str(), 0);
      refuse();
      t_error(495, nullptr);
      return;
    }
    static const char* const WHERE[3] = {"в Тархе и Дархе"_866, "только  в Тархе"_866, "только  в Дархе"_866};
    where = choose("Журналы искать: "_866, 3, WHERE);
    if (where < 0) where = 0;
  } else {
    out = base + ".zrn";
    txt = base + ".txt";
    const int m = create_pair(&fd, &ft, out, txt);
    if (m) {
      refuse();
      t_error(int16_t(m), nullptr);
      return;
    }
    // Space is tracked on a removable disk alone; otherwise tracked stays null and asy_file_sbr_t
    // does not ask for a diskette.
    if (on_removable(out)) {
      free_space = free_of(out);
      if (free_space <= 0) {
        ZUV_close_new(fd, out.c_str(), 0);
        ZUV_close_new(ft, txt.c_str(), 0);
        refuse();
        t_error(402, nullptr);
        return;
      }
      tracked = &free_space;
    }
  }
  const int32_t slot = find_start(0, f);
  if (slot < 0) {
    if (texts) close_pair(&fd, &ft, out, txt);
    else ZUV_close_new(fd, out.c_str(), 1);
    refuse();
    return;
  }
  print_open();
  WN_outtxt(P(), "Поиск"_866, 1, 1, 0xBF);
  WN_printf(P(), 8, 1, 90);
  long total = 0;
  int32_t text_off = 0;
  bool failed = false;
  // An Esc from before the search must not stop it at once.
  ClearEsc();
  for (;;) {
    find_cont(slot, 1, where);
    // An empty portion marks the end of the search.
    if (f->k_find == 0) break;
    const int ok = texts ? asy_file_sbr_t(&fd, &ft, f, out, txt, &text_off, tracked) : asy_file_sbr(fd, f, kind);
    if (!ok) {
      failed = true;
      break;
    }
    total += f->k_find;
    WN_displ(P());
    WN_printf(P(), 8, 1, 91, total);
    if (isESC || TestEsc()) break;
  }
  // A text output that failed with fd at -1 has already shown its message or was refused by the
  // operator.
  if (failed && (fd >= 0 || !texts)) {
    refuse();
    t_error(texts ? 498 : 495, nullptr);
  }
  print_open();
  WN_outtext(P(), "Поиск окончен"_866, 1, 1);
  WN_printf(P(), 16, 1, 91, total);
  uint16_t scan = 0, cod = 0;
  KB_wait_key(scan, cod);
  print_close();
  find_close(slot);
  if (!texts) {
    int ok = 1;
    // The end byte goes first, right behind the records, because write_EOF_DBF moves the position
    // to the header.
    if (kind == 1) ok = f_put_delimiter(fd, 0x1A) && write_EOF_DBF(fd);
    ZUV_close_new(fd, out.c_str(), ok);
  } else {
    close_pair(&fd, &ft, out, txt);
  }
}
