// The LAN line descriptors (net.h) and the LAN start-up step (standby.h).
//
// In driver mode (-ND) every line of a LAN direction binds itself when its
// process starts: the direction's ikspl_num names the local NCB, its adr the
// remote node, the line's sector pairs it with its partner line there. The
// table TABL_NCB (8 groups of 8 bindings) is cleared once at start-up and
// filled as the lines start; a line leaving its direction takes its binding
// out. StartLAN finds the network driver (driver mode) and prepares the
// journal files.
//
// Failures: a binding that cannot be made leaves the line unbound (NCBNum 0,
// RNode -1); StartLAN reports on row 24 and returns 2, which ends the start.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/lines.h"
#include "kernel/reset.h"
#include "lines/prgrs.h"
#include "platform/cp866.h"
#include "platform/datagram.h"
#include "platform/failure.h"
#include "run/run.h"
#include "standby/journal.h"
#include "standby/net.h"
#include "standby/standby.h"
#include "tables/desln.h"
#include "tables/directions.h"

tNCB_LINE TABL_NCB[64];

namespace {

// A name of the direction record: up to the first NUL or blank.
std::string field_name(const char* from, size_t max) {
  size_t n = 0;
  while (n < max && from[n] && from[n] != ' ') ++n;
  return std::string(from, n);
}

void clear_table() {
  for (tNCB_LINE& e : TABL_NCB) e = tNCB_LINE{0, 0, -1, -1};
}

}  // namespace

void initLANdesc(DESLN* d, STB_ROUTE* np) {
  if (!d || !d->loc_ln) return;
  auto* loc = static_cast<loc_dsc*>(d->loc_ln);
  loc->NCBNum = 0;
  loc->NSect = uint8_t(d->num_sect);
  loc->RNode = -1;
  if (!isUnderDrvLAN || !np) return;
  const std::string ncb = field_name(np->ikspl_num, 7);
  // A 15-character address goes on into the first byte of dop_adr.
  char adr[17] = {};
  std::memcpy(adr, np->adr, 15);
  adr[15] = np->dop_adr[0];
  const std::string node = field_name(adr, 16);
  if (!addNCB_PLINE(ncb.c_str(), node.c_str(), d->num_sect)) return;
  loc->NCBNum = uint8_t(GetNCBNum(ncb.c_str()));
  loc->RNode = int16_t(GetNodeNum(node.c_str()));
  WhoInNet();
  ImInNet(loc->NCBNum, node.c_str());
}

int addNCB_PLINE(const char* ncb_name, const char* node_name, int sect) {
  if (!isUnderDrvLAN) return 0;
  const int ncb = GetNCBNum(ncb_name);
  const int node = GetNodeNum(node_name);
  if (ncb == 0 || node < 0) return 0;
  // One binding of an NCB, sector and node in the whole table: a second
  // line with the same one could never be told apart from the first.
  for (const tNCB_LINE& e : TABL_NCB)
    if (e.NCBNum == ncb && e.Sect == uint8_t(sect) && e.RNode == node) return 0;
  for (tNCB_LINE& e : TABL_NCB)
    if (e.NCBNum == 0) {
      e = tNCB_LINE{uint8_t(ncb), uint8_t(sect), int16_t(node), int16_t(P_LINE)};
      return 1;
    }
  return 0;
}

void delNCB_PLINE(int ncb, int node, int sect) {
  if (!isUnderDrvLAN) return;
  for (tNCB_LINE& e : TABL_NCB)
    if (e.NCBNum != 0 && e.NCBNum == ncb && e.Sect == uint8_t(sect) && e.RNode == node) {
      e = tNCB_LINE{0, 0, -1, -1};
      return;
    }
}

namespace {
// A line taken out of its direction gives back its binding to a LAN node.
void lan_unbind(int line) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return;
  const DESLN& d = TABLIN[line];
  if (!d.loc_ln || !d.snp || d.snp->media != 1) return;
  const auto* loc = static_cast<const loc_dsc*>(d.loc_ln);
  if (loc->NCBNum != 0) delNCB_PLINE(loc->NCBNum, loc->RNode, loc->NSect);
}
}  // namespace
LINEOPS_HOOK(lan_unbind, lan_unbind);

int ncb_line(int ncb, int sect, int node) {
  for (const tNCB_LINE& e : TABL_NCB)
    if (e.NCBNum != 0 && e.NCBNum == ncb && e.Sect == uint8_t(sect) && e.RNode == node) return e.NLINE;
  return -1;
}

int StartLAN() {
  if (isUnderDrvLAN) {
    std::string why;
    if (!plat::net::driver_block() && !plat::net::driver_start(&why)) plat::note_failure("LAN", "", why);
    const int r = NetWorkStart();
    if (r != 0) {
      char t[40];
      std::snprintf(t, sizeof t, "Start Net RetCode=0x%02X", r);
      write_str(24, 5, t, 0x87);
      return 2;
    }
    clear_table();
  }
  if (!StartF_EVNT()) {
    write_str(24, 5, "Ошибка в StartF_EVNT()     "_866, 0x87);
    return 2;
  }
  return 0;
}

namespace {
void lan_reset() {
  for (tNCB_LINE& e : TABL_NCB) e = tNCB_LINE{};
  DriverAdr = nullptr;
  NET_DROPPED = 0;
  plat::net::driver_stop();
}
}  // namespace
RESET_ON(RESET_ROOMS, lan_reset);
