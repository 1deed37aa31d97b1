// The open files window (system window 4, opened from the centre
// parameters window): the file layer's registry of open files, one entry
// a line, which file, its handle, the process that owns it, how often that
// process opened it, how, and whether it is locked after a failed close.
// It only reads the registry.
#pragma once

struct WN_ts;
struct FileZuv;

// Draws window wf with the list from entry pf down; nothing when either is
// null.
void FileScreen(WN_ts* wf, const FileZuv* pf);
// The window until Esc or a window key (which is left for the caller to
// act on); Home, Up/PgUp/Left and Down/PgDn/Right move the list by one
// entry, wrapping to the head at either end.
void FileInf();
