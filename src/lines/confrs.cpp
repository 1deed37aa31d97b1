// The reader of the port configuration file (read_conf, see prgrs.h): one
// line per device (type letter M, R, P or an unused O, speed, data and stop
// bits, parity, its count of 1, I/O address, IRQ, lines), each checked as
// it is read, into the driver's device and port descriptors PAR_RS and
// INF_RS with the counts Q_DEV, Q_REAL, Q_LINES and the printer indexes.
//
// Owns the texts of its refusals (MSG_RS_*). Called by the driver's start
// (prgrs_start) after RS_NULL. The first failed check is the result (nothing
// is printed here); what was read before it stays in the descriptors.
#include <cstdio>
#include <string>

#include "lines/prgrs.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "platform/fileio.h"

const char* const MSG_RS_TYPE = "\nHевеpный тип поpта"_866;
const char* const MSG_RS_DEVS = "\nМного устpойств"_866;
const char* const MSG_RS_PORT = "\nОшибка описания поpта"_866;
const char* const MSG_RS_LINES = "\nОшибка описания количества линий на поpт"_866;
const char* const MSG_RS_CHANS = "\nМного каналов"_866;
const char* const MSG_RS_TOTAL = "\nМного линий в ДЫЛ"_866;
const char* const MSG_RS_FILE = "\nPROGRS - Ошибка файла CONFRS\n"_866;

namespace {

bool serial_address_ok(unsigned a) {
  return (a >= 0x100 && a <= 0x2BF) || a == 0x2E8 || a == 0x2F8 || a == 0x3E8 || a == 0x3F8;
}

void fill_port(SINF_RS& s, SPARRS& d, int nom) {
  unsigned base = d.ADRESS;
  s.NOM = int16_t(nom);
  s.sp = &d;
  s.type = char(d.TYPE);
  s.device = int16_t(&d - PAR_RS);
  s.chanel = 0;
  if (d.TYPE == 'P') {
    s.ADRESS_STAT = int16_t(base + 1);
    s.ADRESS_CONTROL = int16_t(base + 2);
  } else {
    s.ADRESS_STAT = int16_t(base + 6);
    s.ADRESS_CONTROL = int16_t(base + 4);
  }
  s.ADRESS_DATA_R = s.ADRESS_DATA_W = int16_t(base);
  s.ADRESS_INTER = int16_t(base + 1);
  s.ADRESS_IDENT = int16_t(base + 2);
  s.ADRESS_SLINE = int16_t(base + 5);
  s.RS_PRER = 5;
  s.P_P = 1;
  s.P_BREAK = 0;
  s.TXfree = 1;
  d.sinf = &s;
}

}  // namespace

const char* read_conf(const char* name) {
  std::string host = plat::dos_to_host(name ? name : "");
  plat::FileIo& fs = plat::fileio();
  int fd = host.empty() ? -1 : fs.open(host, plat::IO_READ);
  if (fd < 0) return MSG_RS_FILE;
  std::string text;
  char buf[4096];
  long n;
  for (uint64_t off = 0; (n = fs.read_at(fd, buf, sizeof buf, off)) > 0; off += uint64_t(n))
    text.append(buf, size_t(n));
  fs.close(fd);

  int serial = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, std::min<size_t>(end - pos, 100));
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    char t = line[0];
    if (t != 'M' && t != 'O' && t != 'P' && t != 'R') return MSG_RS_TYPE;
    if (Q_DEV >= RS_MAXDEV) return MSG_RS_DEVS;
    SPARRS& d = PAR_RS[Q_DEV];
    d = SPARRS{};
    d.TYPE = t;
    if (t == 'O') {
      ++Q_DEV;
      continue;
    }
    const char* f = line.size() > 8 ? line.c_str() + 8 : "";
    unsigned long baud = 0;
    int bitd = 0, bits = 0, qst = 0, irq = 0, lines = 0;
    char par = 0;
    unsigned adr = 0, adr_id = 0, mask = 0;
    if (t == 'P') {
      std::sscanf(f, "%6lu   %1d    %1d    %c    %1d %03X    %02d  %03d", &baud, &bitd, &bits,
                  &par, &qst, &adr, &irq, &lines);
      lines = 1;
    } else {
      std::sscanf(f, "%6lu   %1d    %1d    %c    %1d %03X    %02d  %03d  %03X %04X", &baud,
                  &bitd, &bits, &par, &qst, &adr, &irq, &lines, &adr_id, &mask);
    }
    if (qst != 1) return MSG_RS_PORT;
    if (lines > 128 || lines < 0) return MSG_RS_LINES;
    if (t == 'P') {
      if (!((adr == 0x378 && irq == 7) || (adr == 0x278 && irq == 5))) return MSG_RS_PORT;
    } else if (!serial_address_ok(adr) || irq < 0 || irq > 15) {
      return MSG_RS_PORT;
    }
    if (Q_REAL >= RS_MAXDEV) return MSG_RS_CHANS;
    if (Q_LINES + lines > RS_MAXLINES) return MSG_RS_TOTAL;
    d.Q_ST = int16_t(qst);
    d.BAUD = uint32_t(baud);
    d.BITD = int16_t(bitd);
    d.BITS = int16_t(bits);
    d.PARITY = par;
    d.ADRESS = uint16_t(adr);
    d.ADRESS_ID = uint16_t(adr_id);
    d.MASK = uint16_t(mask);
    d.IRQ = int16_t(irq);
    d.INTRNO = int16_t(irq < 8 ? irq + 8 : irq + 0x68);
    d.ENABLE_P = int16_t(irq < 8 ? 0x21 : 0xA1);
    d.INOM = uint8_t(1u << (irq & 7));
    d.NMI = uint8_t(~d.INOM);
    d.N_NOM = Q_REAL;
    if (t == 'P') {
      d.NPORT = adr == 0x378 ? 0 : 1;
      (d.NPORT == 0 ? LPT_0 : LPT_1) = Q_DEV;
    } else {
      d.NPORT = int16_t(serial++);
    }
    SINF_RS& s = INF_RS[Q_REAL];
    fill_port(s, d, Q_REAL);
    s.N_LINE = Q_LINES;
    s.K_LINE = int16_t(lines);
    Q_LINES = int16_t(Q_LINES + lines);
    ++Q_REAL;
    ++Q_DEV;
  }
  return nullptr;
}
