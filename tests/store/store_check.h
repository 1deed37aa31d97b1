// The store's own account checked against its files: every list linked
// both ways with its count, every slot in at most one list and in the one
// its element names, the queue file's record of every slot, the passports
// of the slots in use, their text chains in the text-block file, the
// bitmap, and the counters of the archive and of the context file. Returns
// what disagrees, empty when everything does.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "config/services.h"
#include "files/files.h"
#include "store/records.h"
#include "store/store.h"
#include "tables/params.h"

// Walks the lists in memory first, then loads the three slot files whole and compares them slot by
// slot, and judges the bitmap and the context file last. The order matters: the slot pass needs
// the list marks in in_list, and the bitmap pass needs the block marks left by following the text
// chains. It changes no store data, but moves the positions of the open files.
inline std::string check_store() {
  std::string bad;
  auto fail = [&](const std::string& what) {
    // The limit is tested before appending, so the last line may run past 4000 characters; later
    // findings are dropped.
    if (bad.size() < 4000) bad += what + "\n";
  };
  const uint32_t emk = uint32_t(EMK_TARX);
  std::vector<int> in_list(emk, 0);
  uint32_t count[3] = {};
  for (int n = 0; n < MAX_QNAPR; ++n)
    for (int l = 0; l < 15; ++l) {
      const SCAT& c = CAT[n];
      uint32_t len = 0, prev = NO_SLOT;
      // The bound on len ends the walk when the links form a ring; the count comparison below then
      // reports the list.
      for (uint32_t s = c.COMM[l]; s != NO_SLOT && len <= emk; s = QUE[s].next, ++len) {
        if (s >= emk) {
          fail("list " + std::to_string(n) + "/" + std::to_string(l) + " names slot " + std::to_string(s));
          break;
        }
        ++in_list[s];
        const SQUE& q = QUE[s];
        // prev starts as NO_SLOT, so the first element must have no predecessor, and an empty list
        // must have NO_SLOT as its tail.
        if (q.priv != prev) fail("slot " + std::to_string(s) + ": priv link");
        // The list number packs both values: list 7 must hold elements with nom_que 1 and nom_prt
        // 2.
        if (q.nom_napr != n || q.nom_que != l / 5 || q.nom_prt != l % 5)
          fail("slot " + std::to_string(s) + ": element names another list");
        prev = s;
      }
      if (len != c.KCOMM[l]) fail("list " + std::to_string(n) + "/" + std::to_string(l) + ": count");
      if (c.COMME[l] != prev) fail("list " + std::to_string(n) + "/" + std::to_string(l) + ": tail");
      // Lists of direction 0 are checked like the others but stay out of the archive totals.
      if (n != 0 && l / 5 < 3) count[l / 5] += len;
    }
  if (count[0] != TR_SOOB_QUE || count[1] != TR_SOOB_MOD || count[2] != TR_SOOB_TRAN)
    fail("archive counters " + std::to_string(TR_SOOB_QUE) + "/" + std::to_string(TR_SOOB_MOD) + "/" +
         std::to_string(TR_SOOB_TRAN) + " against the lists " + std::to_string(count[0]) + "/" +
         std::to_string(count[1]) + "/" + std::to_string(count[2]));
  // The files as they are on disk.
  std::vector<uint8_t> que(emk * SQUE_D_SIZE), pasp(emk * T_PASCOM_SIZE), comm(emk * S_INF_BUF_SIZE);
  auto load = [](int fd, std::vector<uint8_t>& v) {
    for (size_t at = 0; at < v.size();) {
      // The length is 16-bit, so a file is read in pieces: 130000 bytes go as 60000, 60000 and
      // 10000.
      const uint16_t n = uint16_t(std::min<size_t>(v.size() - at, 60000));
      if (ZUV_lseek(fd, int32_t(at), 0) != int32_t(at) || ZUV_read(fd, v.data() + at, n) != n) return false;
      at += n;
    }
    return true;
  };
  if (!load(F_QUE, que) || !load(F_PASP, pasp) || !load(F_COMM, comm)) return "the files cannot be read";
  std::vector<uint8_t> blocks(emk, 0);
  for (uint32_t s = 1; s < emk; ++s) {
    const SQUE& q = QUE[s];
    SQUE_D r;
    que_d_decode(que.data() + s * SQUE_D_SIZE, r);
    const std::string at = "slot " + std::to_string(s) + ": ";
    if (q.nom_napr == -1) {
      if (in_list[s]) fail(at + "free but in a list");
      // A free slot's record may hold -1 or 0 here; its other fields are not compared.
      if (r.nom_napr != -1 && r.nom_napr != 0) fail(at + "free but its record names a direction");
      continue;
    }
    if (in_list[s] != 1) fail(at + "in " + std::to_string(in_list[s]) + " lists");
    if (r.nom_napr != q.nom_napr || r.nom_que != q.nom_que || r.nom_prt != q.nom_prt || r.unic != q.unic ||
        r.text_bl != q.text_bl || r.count != q.ord)
      fail(at + "its record differs");
    t_pascom p;
    pascom_decode(pasp.data() + s * T_PASCOM_SIZE, p);
    if (p.dcom != s || p.unic != q.unic) fail(at + "its passport differs");
    uint32_t b = q.text_bl;
    int len = 0;
    for (; b != INF_END && len <= MAX_CHAIN; ++len) {
      if (b >= emk) {
        fail(at + "chain leaves the file");
        break;
      }
      S_INF_BUF blk;
      inf_buf_decode(comm.data() + b * S_INF_BUF_SIZE, blk);
      if (blk.nom != s) fail(at + "block " + std::to_string(b) + " owned by " + std::to_string(blk.nom));
      // The mark is shared by all slots, so a chain returning to its own block is caught too.
      if (blocks[b]++) fail(at + "block " + std::to_string(b) + " in two chains");
      b = blk.sled;
    }
    // A text of exactly INF_TEXT bytes needs two blocks, and an empty one still has one.
    if (len != p.size / INF_TEXT + 1) fail(at + "chain of " + std::to_string(len) + " blocks");
  }
  uint32_t taken = 0;
  for (uint32_t b = 0; b < emk; ++b) {
    // Blocks past the last whole bitmap byte count as clear: with emk 1003, blocks 1000 to 1002.
    const bool bit = b < 8 * (emk / 8) && ((inf_zone[b / 8] >> (b % 8)) & 1);
    const bool waits = inf_waits(b);
    if (bit != (blocks[b] != 0 || waits)) fail("block " + std::to_string(b) + ": bitmap and chains differ");
    if (waits && blocks[b]) fail("block " + std::to_string(b) + ": waits but is in a chain");
    // Waiting blocks keep their bit set but are not counted in ZAN_ZONE.
    taken += bit && !waits;
  }
  if (taken != ZAN_ZONE || ZAN_ZONE + FREE_ZONE != emk) fail("bitmap counters");
  uint8_t raw[S_SUNIC_SIZE];
  S_SUNIC u{};
  // After a failed read u stays zero and disagrees with any nonzero counter.
  if (ZUV_lseek(F_SYS, 0, 0) == 0 && ZUV_read(F_SYS, raw, S_SUNIC_SIZE) == int(S_SUNIC_SIZE)) sunic_decode(raw, u);
  if (u.un_comm != UNIC_COMM || u.id_comm != IDENT_COMM) fail("context file counters");
  return bad;
}
