// The file layer: every file of the centre is opened, read, written and
// closed here (ZUV_open and its companions), never with the host's calls.
//
// The layer keeps the registry of open files (FileZuv entries from the pool,
// list FilesZuv, count cntOpenFile): at most 50 open files; one shared
// handle per process and name, reference-counted, so the host handle is
// closed only when the last user of the process closes it; no writing,
// creating, removing or renaming on a drive that the drive table marks as a
// network drive (judged on the resolved path, so relative paths and
// lower-case letters are caught too); and a file whose close failed stays
// registered as locked: every later call on its handle fails.
//
// Paths are DOS paths (platform/drives.h translates them); handles are the
// host's descriptors. All host access goes through the file seam
// (platform/fileio.h). Failures are -1 unless the table of results says
// otherwise; only the registry's own faults write debug entries.
#pragma once

#include <cstdint>

#include "kernel/hooks.h"
#include "kernel/kernel.h"

// Open modes (the DOS values, not the host's O_ flags): one access code
// plus any sharing bits 0x10-0x80. Any other bit makes ZUV_open refuse.
inline constexpr uint16_t F_RDONLY = 1;
inline constexpr uint16_t F_WRONLY = 2;
inline constexpr uint16_t F_RDWR = 4;
inline constexpr uint16_t F_SHARE_MASK = 0xF0;
inline constexpr int ZUV_MAX_FILES = 50;

// One open file of the registry.
struct FileZuv {
  char name[80];      // the path as given, upper-cased
  int fd;             // host handle
  uint32_t t;         // time of opening, seconds since 1970
  int16_t numProc;    // process slot that opened it
  int16_t Count;      // opens by that process not yet closed (1 at first)
  uint16_t access;    // open mode
  logical f_lock;     // TRUE after a failed close: no more I/O on this handle
  int16_t errNo;      // the host's error number of that failure
  int16_t nlErr;      // process slot in which it failed; -1 initially
  FileZuv* pntNext;
  FileZuv* pntPred;
};

extern FileZuv* FilesZuv;
extern int16_t cntOpenFile;

// One entry of the drive table. The parameter file's reader fills it
// (config/params.h); the layer's network-drive guard and the disk services
// read it.
struct HardDrv {
  char NAME_DRIVE;   // drive letter; blank when unused
  logical PR_WINT;   // fixed disk
  int16_t D_NUMBER;  // letter code - 64 ('A' is 1)
  logical isLanDrv;  // network drive: the file layer refuses writes to it
  int32_t free;      // free space, kept by the disk services
};
inline constexpr int Q_DEVICES = 15;
extern HardDrv Devices[Q_DEVICES];

// What the layer tells the rooms above it, lent while the program is loaded
// (FILES_HOOK below, beside the lending function); each starts empty, and
// an empty one is skipped.
struct FilesHooks {
  // A file was opened or created under handle fd (the title bar's
  // last-handle cell, titlebar/cells.cpp).
  void (*opened)(int fd);
  // A fault of the registry for the protocol log: message `code`, or with
  // code 0 the text (messages/messages.cpp: print_debug).
  void (*debug)(int16_t code, const char* text);
};
extern FilesHooks FILESHOOK;

// Sets a hook of the layer while the program is loaded, in the file that
// owns fn:   FILES_HOOK(opened, inf_file);
#define FILES_HOOK(name, fn) LEND_HOOK(FILESHOOK, name, fn)

// Search block of ZUV_findfirst/ZUV_findnext (the DOS layout of its public
// fields). ZUV_findfirst reads the directory once; the block names that walk
// and where it stands in it, so deleting or adding names meanwhile neither
// skips nor repeats an entry.
struct ffblk {
  char ff_pattern[80];  // the DOS pattern being searched
  uint32_t ff_walk;     // the walk: the entries read by ZUV_findfirst
  uint32_t ff_next;     // index of the next entry of the walk to look at
  uint8_t ff_want;      // the attributes asked for
  uint8_t ff_attrib;    // FA_DIREC for a directory, else FA_ARCH
  uint16_t ff_ftime;    // DOS time of the last change
  uint16_t ff_fdate;    // DOS date of the last change
  int32_t ff_fsize;
  char ff_name[13];     // upper-case 8.3 name
};
inline constexpr uint8_t FA_RDONLY = 0x01, FA_HIDDEN = 0x02, FA_SYSTEM = 0x04, FA_LABEL = 0x08,
                         FA_DIREC = 0x10, FA_ARCH = 0x20;

int ZUV_open(const char* path, uint16_t mode);
int ZUV_creat(const char* path, int attrib);
int ZUV_close(int fd);
int ZUV_read(int fd, void* buf, uint16_t count);
int ZUV_write(int fd, const void* buf, uint16_t count);
int32_t ZUV_lseek(int fd, int32_t offset, int origin);
int32_t ZUV_tell(int fd);
int ZUV_rewind(int fd);
int ZUV_flush(int fd);
int ZUV_chsize(int fd, int32_t size);
// Keeps a registered file durable (platform/durable.h): written, it is
// synced before any output leaves the program, after the durable files of
// a lower rank; ZUV_flush of it syncs those first. 0, or -1 for a handle
// that is not registered.
int ZUV_durable(int fd, int rank);
int ZUV_remove(const char* path);
// Makes a directory, removes an empty one (not on a network drive); 0 or -1.
int ZUV_mkdir(const char* path);
int ZUV_rmdir(const char* path);
int ZUV_rename(const char* from, const char* to);
// A file the centre rewrites whole is written beside the old one and takes
// its place only once all of it is written. ZUV_creat_new gives an empty
// file open for writing under a name of its own in the same directory (the
// last character of the extension made '$': NAPR.CFG -> NAPR.CF$; ".$$$"
// for a name without one), or -1. ZUV_close_new ends it: when ok is set the
// new file is synced, closed and renamed over `path` in one step, and the
// directory synced; otherwise, or when any of that fails, the new file is
// closed and removed, and the file at `path` stays as it was. 1 when the new
// file is in place.
int ZUV_creat_new(const char* path);
int ZUV_close_new(int fd, const char* path, int ok);
int ZUV_findfirst(const char* path, ffblk* block, int attrib);
int ZUV_findnext(ffblk* block);
int ZUV_fprintf(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ZUV_write_string(int fd, const char* text);
int ZUV_read_string(int fd, char* buf, int size);
int CopyFile(int target, int source);
int CopyFileS(const char* target, const char* source);
int isFileExist(const char* path);
int32_t get_file_size(const char* path);
// Free space in bytes; 64-bit, since host disks are larger than 4 GB.
int64_t get_disc_space(int drive);
int64_t get_ZUV_disc_space(int drive);
char* getNewFileNameExt(char* path, const char* ext);
int searchFile(const char* path);
int getCntOpenFile();
int wasFileErr();
void ZUV_closeall();
int F_fstart(int count);
