// Durable files: the files whose contents the centre promises to keep
// through a crash of the program and a power loss of the machine. Such a
// file is synced once, after it was written, before any byte leaves the
// program on a line or a printer (BoardLink::send, PrinterLink::put), so
// that whatever the centre has told the world is on the disk first. Output
// leaves at the end of a turn (the pump's output calls, platform/pump.h),
// so the writes of one turn share one sync per file.
//
// Files have a rank: syncing a file first syncs every written file of a
// lower rank, so that on the disk a file of a lower rank is never older than
// one of a higher rank. (The store ranks its context file, its texts, its
// passports and its queue file in that order: a queue record on the disk
// never names a passport or a text that is not there.)
//
// The file layer reports every write (note_write) and sends its flushes of
// a durable file here (sync_durable); descriptors are the host's. A failed
// sync leaves the file written, to be synced at the next chance; the output
// still leaves (the centre cannot stop its lines for a disk) and the failure
// is counted. Nothing here blocks except the syncs themselves.
#pragma once

namespace plat {

// fd is kept durable with the given rank (0 lowest); again: a new rank.
void keep_durable(int fd, int rank);
// fd is no longer kept (it is being closed).
void forget_durable(int fd);
bool is_durable(int fd);
// fd was written (or cut): a durable fd is synced before the next output.
void note_write(int fd);
// Syncs the written durable files of a lower rank, then fd itself (even
// when not written since its last sync). 0, or -1 when a sync failed.
int sync_durable(int fd);
// Before output leaves: every written durable file, lowest rank first.
// 0, or -1 when a sync failed.
int sync_before_output();
// Called with the descriptor after each successful sync of a durable file
// (the store lets go of what the synced file no longer names).
void on_durable_synced(void (*fn)(int fd));
// Syncs done and failed since the last reset (tests, benchmarks).
long durable_syncs();
long durable_sync_failures();
// Forgets every durable file, the hook and the counts.
void durable_reset();

}  // namespace plat
