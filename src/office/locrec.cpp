/*
 * Replaces the running line's private record, freeing the old block but not releasing anything
 * that hangs in it.
 */
#include "office/locrec.h"

#include <cstring>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "messages/messages.h"
#include "run/run.h"
#include "tables/desln.h"

void* new_loc_record(uint32_t size) {
  DESLN& d = TABLIN[P_LINE];
  if (d.loc_ln && mem_size(d.loc_ln)) free_mem(d.loc_ln, 0);
  // Leaves no pointer to the freed block if the allocation fails.
  d.loc_ln = nullptr;
  // size must cover at least loc_dsc, whose fields are set below.
  auto* r = static_cast<loc_dsc*>(give_mem(size, 0));
  if (!r) {
    t_error(64, nullptr);
    F_END();
  }
  std::memset(static_cast<void*>(r), 0, size);
  InitLocBuffers(P_LINE, r->buffers);
  r->RNode = -1;
  d.loc_ln = r;
  return r;
}
