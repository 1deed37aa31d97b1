// The long-term archive: a ring of Q_DISCET numbered archive files, each a
// data file of telegram records with its per-file record catalogue, and one
// catalogue file that summarises them (the layouts and the read side:
// archive/darx.h). The archive line (AutoDarx) dumps sent telegrams from
// queue 2 of the current archive into the current file T_DISCET; the
// operator dumps, prepares and deletes from the archive window (arx_di).
//
// Owned by the archive room: the catalogue file F_CAT_DARX (open for the
// whole run), T_DISCET (kept in the context file's counters record) and
// TR_SOOB_ARX. A telegram gets its archive mark (pr_arx of its queue
// element), or is deleted from the current archive, only once its record is
// on the disk: the archive's files are durable at a rank below the queue
// file's, and the dump syncs them before it closes them.
#pragma once

#include <cstdint>
#include <string>

#include "archive/darx.h"

struct t_pascom;

// Start-up check of the whole archive: 0 ready, 1 the catalogue or a
// per-file catalogue cannot be laid out or opened.
int start_arx();
// Console window 9: the long-term archive.
void arx_di();
// Process body of the archive line (type tln_ARX).
void AutoDarx();

// Records in the current long-term archive file.
extern uint32_t TR_SOOB_ARX;
// Number of the current long-term archive file (kept in the context file).
extern uint16_t T_DISCET;

// A selection of queue-2 telegrams: transmit times in [dt1, dt2] (every time
// when dt1 is below ZUV_TIME_FLOOR), the archive mark pr_arx, the walk's
// direction and next slot (NO_SLOT: on to the next direction).
struct t_fnarx {
  uint32_t dt1, dt2;
  int pr_arx;
  int napr;
  int q_rem;
  uint32_t np;
};
// Sets the archive mark of slot np and rewrites its queue record; 1, 0 for
// an invalid slot.
int set_pr_arx(uint32_t np);
void start_get_arx(t_fnarx* f);
int test_arx(const t_fnarx* f);
// The next matching slot of queue 2 from direction 1 on, oldest first; 0
// when the walk is over.
int test_get_arx(t_fnarx* f, uint32_t* np, int* napr);

// Free and total bytes of drive number n (1 = A) from the host, clamped to
// 32 bits; 0 when the drive is absent.
int get_inf_flop(int drive, uint32_t* free, uint32_t* total);
// 1 for a drive the settings mark as removable (a diskette).
int darx_drive_removable(char letter);
// The next file becomes current (0 after Q_DISCET - 1), kept in the context
// file: 1 when the context file was written.
int smena_disc();
// Keeps a data file as ".bak" (an older ".bak" goes); 1.
int save_farx(const char* path);

// The archive date interval of the archive window (00:00:00 of the first
// day, 23:59:59 of the last; not above ZUV_TIME_FLOOR: not set).
void GetIntervalDat(uint32_t* dt1, uint32_t* dt2);
void SetIntervalDat(uint32_t dt1, uint32_t dt2);
// Queue-2 telegrams without the archive mark whose transmit time lies in
// [*dt1, *dt2] (every one when dt1 is null or not above ZUV_TIME_FLOOR).
// inf_clear_darx clears the mark, in memory only, of those with it in the
// interval and counts them. Both note the earliest and latest transmit
// times seen in DARX_DT_MIN and DARX_DT_MAX.
int32_t inf_darx(const uint32_t* dt1, const uint32_t* dt2);
int32_t inf_clear_darx(const uint32_t* dt1, const uint32_t* dt2);
extern uint32_t DARX_DT_MIN, DARX_DT_MAX;
// Lays archive file k out on the drive of c: the catalogue record c written,
// a data file that holds data kept as ".bak" (when keep_asked is false
// without asking), the per-file catalogue and the data file made empty.
// 1, or 0: the catalogue record stays as it was unless it was written.
int darx_lay_out(int k, const S_CATARX& c, bool keep_asked);
// Another process wants archive file k: the archive line syncs and closes
// it unless it is in the middle of a step (0: try again after a yield).
int darx_auto_release(int k);
// Telegrams waiting for the operator's dump and handled so far (the
// archive windows show them).
extern uint32_t K_DARX_TLG, K_DARX_TLG_TEK;

// The kept text of a telegram (crypt or rocket texts up to their first ')'
// and a zero byte; a text without ')' keeps only the zero byte): the bytes
// to write into *len; p->size follows.
void darx_kept_text(t_pascom* p, const char* text, uint16_t* len);

// The writer of one archive file: its catalogue record in memory, its data
// file open at the end (its length in `end`) and its per-file catalogue open
// at the end, and the chain value of the next record.
struct DarxWriter {
  int k = -1;
  S_CATARX cat{};
  int data = -1, cat_fd = -1;
  uint32_t end = 0;
  uint32_t entries = 0;
};
// Opens archive file k for appending (its catalogue record read first); a
// record cut short by a stop at the end of either file is cut off, and
// kcomm follows the per-file catalogue. 1, or 0 (nothing open): 1 catalogue
// record, 2 per-file catalogue, 3 data file in *why.
int darx_writer_open(DarxWriter* w, int k, int* why);
// Syncs and closes both files.
void darx_writer_close(DarxWriter* w);
// Writes one telegram (passport p of slot p->dcom, its text from the
// current archive) as the next record with the chain value *chain: 0
// written (the copy in *copy, *chain advanced), 2 a write failed, 3 no
// room in the file. The slot's loaded text is freed in every case.
int darx_put(DarxWriter* w, t_pascom* p, uint32_t* chain, S_CATFLOP* copy);
// After darx_put: the catalogue record takes the telegram (the automatic
// dump's way when automatic, else the operator's), the copy goes to the
// per-file catalogue and the catalogue record is written back. 1, or 0:
// 1 the per-file catalogue, 2 the catalogue record could not be written.
int darx_commit(DarxWriter* w, const S_CATFLOP& copy, bool automatic, int* why);
// Both files on the disk (before the telegram is marked or deleted); 1.
int darx_writer_sync(DarxWriter* w);

// After a stop: every telegram of queue 2 that file k holds a record of
// gets its archive mark, and in the delete mode is deleted, so that no
// telegram is written twice or left behind. The count of telegrams marked.
int darx_reconcile(int k, bool delete_mode);
// The operator's work (console process): 1 when the current file can take
// a dump (prepared; on a hard disk still empty with more than 1,000,000
// bytes free); the dump of the selection into the current file, from
// diskette to diskette on a removable drive; the deletion of the selection's
// archived telegrams; the preparation of file n on drive number `drive`
// (1 prepared; a drive the settings mark as removable is cleared first).
int test_sbros();
void sbroc_arx(t_fnarx* sel);
void del_darx(t_fnarx* sel);
int prepare_flop(int drive, int n);
void clear_flop(int drive);

// Rebuilds both catalogues of archive file k (data file on drive `drive`)
// by reading its data file. ask(n) is asked at the first damaged record
// (n records found so far): false ends the scan. The count of records
// found, or -1 when the per-file catalogue is open elsewhere or a file
// cannot be opened (*why: 1 the catalogue, 2 the data file).
int darx_rebuild(int k, char drive, bool (*ask)(uint32_t n), int* why);
int restore_cat_arx(int k);
