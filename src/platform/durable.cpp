// Durable files (see durable.h): which descriptors are kept, which of them
// were written since their last sync, and the syncs in rank order.
#include "platform/durable.h"

#include <vector>

#include "platform/fileio.h"

namespace plat {
namespace {

struct Kept {
  int fd;
  int rank;
  bool written;
};

// Few files are kept (the store's four): a short list in rank order.
std::vector<Kept> g_kept;
int g_written = 0;  // kept files written since their last sync
void (*g_synced)(int) = nullptr;
long g_syncs = 0, g_failures = 0;

Kept* find(int fd) {
  for (Kept& k : g_kept)
    if (k.fd == fd) return &k;
  return nullptr;
}

int sync_one(Kept& k) {
  if (fileio().sync(k.fd) != 0) {
    ++g_failures;
    return -1;
  }
  ++g_syncs;
  if (k.written) {
    k.written = false;
    --g_written;
  }
  if (g_synced) g_synced(k.fd);
  return 0;
}

}  // namespace

void keep_durable(int fd, int rank) {
  if (fd < 0) return;
  bool written = false;
  for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
    if (it->fd == fd) {
      written = it->written;
      g_kept.erase(it);
      break;
    }
  auto at = g_kept.begin();
  while (at != g_kept.end() && at->rank <= rank) ++at;
  g_kept.insert(at, Kept{fd, rank, written});
}

void forget_durable(int fd) {
  for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
    if (it->fd == fd) {
      if (it->written) --g_written;
      g_kept.erase(it);
      return;
    }
}

bool is_durable(int fd) { return find(fd) != nullptr; }

void note_write(int fd) {
  if (g_kept.empty()) return;
  if (Kept* k = find(fd); k && !k->written) {
    k->written = true;
    ++g_written;
  }
}

int sync_durable(int fd) {
  Kept* self = find(fd);
  if (!self) return fileio().sync(fd) == 0 ? 0 : -1;
  const int rank = self->rank;
  int r = 0;
  // The list may not change under a sync (the hook only releases memory).
  for (Kept& k : g_kept) {
    if (k.fd == fd) continue;
    if (k.rank < rank && k.written && sync_one(k) != 0) r = -1;
  }
  // A lower file that failed is still written: this one waits for it, so
  // that the order on the disk holds.
  if (r != 0) return -1;
  return sync_one(*find(fd));
}

int sync_before_output() {
  if (g_written == 0) return 0;
  int r = 0;
  for (Kept& k : g_kept) {
    if (!k.written) continue;
    if (r != 0) break;  // the order on the disk holds: nothing above a failure
    if (sync_one(k) != 0) r = -1;
  }
  return r;
}

void on_durable_synced(void (*fn)(int fd)) { g_synced = fn; }

long durable_syncs() { return g_syncs; }
long durable_sync_failures() { return g_failures; }

void durable_reset() {
  g_kept.clear();
  g_written = 0;
  g_synced = nullptr;
  g_syncs = g_failures = 0;
}

}  // namespace plat
