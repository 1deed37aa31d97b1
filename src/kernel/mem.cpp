// The memory pool: every block is zero-filled and recorded with the process
// that took it (P_LINE), the caller's id and its size, in the list
// ControlMem; bookkeeping records come 128 at a time from one block and wait
// in FreeControlMem when unused.
//
// Called by every room. give_mem returns null when either the block or its
// record cannot be had (mended: it never hands out a block it has not
// recorded). free_mem of a null or unknown pointer frees nothing, is
// counted in MEM_BAD_FREE and written as debug report 9 or 1 (the debug
// hook, kernel/hooks.h).
#include <cstdlib>

#include "kernel/hooks.h"
#include "kernel/kernel.h"

uint32_t MEM_BAD_FREE = 0;

namespace {

// Refusals asked for by mem_refuse (a test's shortage of memory).
int16_t g_refuse_id = 0;
int g_refuse_count = 0;

struct stControlMem {
  stControlMem* Next;
  void* Mem;
  int16_t Process;
  int16_t Id;
  uint32_t Col;
};

stControlMem* ControlMem = nullptr;
stControlMem* FreeControlMem = nullptr;
uint32_t g_blocks = 0;

bool more_records() {
  auto* batch = static_cast<stControlMem*>(std::calloc(128, sizeof(stControlMem)));
  if (!batch) return false;
  for (int i = 0; i < 128; ++i) {
    batch[i].Next = FreeControlMem;
    FreeControlMem = &batch[i];
  }
  return true;
}

}  // namespace

void mem_refuse(int16_t id, int count) {
  g_refuse_id = id;
  g_refuse_count = count;
}

void* give_mem(uint32_t size, int16_t id) {
  if (g_refuse_count > 0 && id == g_refuse_id) {
    --g_refuse_count;
    return nullptr;
  }
  if (!FreeControlMem && !more_records()) return nullptr;
  void* p = std::calloc(1, size ? size : 1);
  if (!p) return nullptr;
  stControlMem* r = FreeControlMem;
  FreeControlMem = r->Next;
  r->Mem = p;
  r->Process = int16_t(P_LINE);
  r->Id = id;
  r->Col = size;
  r->Next = ControlMem;
  ControlMem = r;
  ++g_blocks;
  return p;
}

uint32_t mem_size(const void* ptr) {
  if (!ptr) return 0;
  for (const stControlMem* r = ControlMem; r; r = r->Next) {
    if (r->Process > 1024) break;
    if (r->Mem == ptr) return r->Col;
  }
  return 0;
}

void free_mem(void* ptr, int16_t id) {
  if (!ptr) {
    ++MEM_BAD_FREE;
    if (KHOOK.debug) KHOOK.debug(9, P_LINE, nullptr);
    return;
  }
  stControlMem** link = &ControlMem;
  for (stControlMem* r = ControlMem; r; link = &r->Next, r = r->Next) {
    if (r->Process > 1024) break;  // the list is damaged: stop as not found
    if (r->Mem == ptr && (id == 0 || r->Id == id)) {
      *link = r->Next;
      r->Next = FreeControlMem;
      r->Mem = nullptr;
      FreeControlMem = r;
      std::free(ptr);
      --g_blocks;
      return;
    }
  }
  ++MEM_BAD_FREE;
  if (KHOOK.debug) KHOOK.debug(1, P_LINE, nullptr);
}

uint32_t mem_blocks() { return g_blocks; }

void mem_release_all() {
  g_refuse_count = 0;
  while (ControlMem) {
    stControlMem* r = ControlMem;
    ControlMem = r->Next;
    std::free(r->Mem);
    r->Mem = nullptr;
    r->Next = FreeControlMem;
    FreeControlMem = r;
  }
  g_blocks = 0;
}
