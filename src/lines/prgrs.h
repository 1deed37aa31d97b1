// The serial board driver: the port configuration file (its reader lives in
// confrs.cpp), the device and port descriptors, one output ring per port with the wire framing (0x80 + channel
// before a character whenever the channel changes), the receive state machine
// of each port (address byte, then data; loader bytes bare on channel 255),
// the ready-for-output bits, the commutation of channels inside the receive
// path, the diagnostic line, and the direct screen writers.
//
// Owns PAR_RS, INF_RS, the output rings, T_SWITCH and the board links of the
// ports (platform/boardlink.h). Called by the line layer (rsl.h), the board
// commands (vobcmd) and the kernel's ring reader (disprs_take_ready,
// disprs_rts_control). Errors of the port file print their message and end
// the run with status 1 (zuv_refuse: back in zuv_main, which returns it);
// a link that cannot be opened makes
// prgrs_start return 0 (the back-end has printed why); a full output ring
// refuses the byte (0).
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/hooks.h"
#include "kernel/siors.h"
#include "platform/boardlink.h"

inline constexpr int RS_MAXDEV = 8;
inline constexpr int RS_MAXLINES = 1024;
inline constexpr int RS_WBUF = 8192;

struct SINF_RS;

// Device descriptor: one per line of the port file.
struct SPARRS {
  int16_t NPORT;       // serial: device index; printer: 0 (0x378) or 1 (0x278)
  int16_t TYPE;        // 'M', 'R', 'P'; 'N' unused slot ('O' lines keep 'O')
  int16_t Q_ST;        // must be 1
  int16_t N_NOM;       // index of the port descriptor it drives
  uint32_t BAUD;
  int16_t BITD;        // data bits 5-8
  int16_t BITS;        // stop bits 1-2
  char PARITY;         // 'N', 'O', 'E'
  int16_t INTRNO;      // vector: IRQ + 8, or IRQ + 0x68 for IRQ 8-15
  uint16_t ADRESS;     // I/O base address (names the link in the settings)
  uint16_t ADRESS_ID;  // shared interrupt-identification register, 0 none
  uint16_t MASK;
  uint16_t BIT_ID;
  uint8_t NMI;         // AND mask enabling the IRQ
  uint8_t INOM;        // OR mask disabling it
  int16_t ENABLE_P;    // 0x21 or 0xA1
  int16_t IRQ;
  SINF_RS* sinf;
  void* oldhandler;
  void* rs_int;
};

// Output ring of one port (8,202 bytes in the old layout).
struct SRSBUF_WRITE {
  int16_t line;   // channel last addressed on the wire, -1 none
  int16_t last;
  int16_t count;
  uint16_t yk_r;  // read index
  uint16_t yk_w;  // write index
  uint8_t mas[RS_WBUF];
};
static_assert(sizeof(SRSBUF_WRITE) == 8202);

// Port descriptor.
struct SINF_RS {
  int16_t NOM;
  int16_t ADRESS_STAT, ADRESS_DATA_R, ADRESS_DATA_W, ADRESS_INTER, ADRESS_CONTROL,
      ADRESS_IDENT, ADRESS_SLINE;
  int16_t ZAGR;     // '0' loader, '1' loaded and stopped, '2' working
  char type;        // 'M', 'R', 'P'; 'I' for a board of computer lines
  SPARRS* sp;
  int16_t device, chanel;
  int16_t N_LINE;   // first line of the port in port-file order
  int16_t K_LINE;   // channels on the port (printer: 1)
  int16_t LINE;     // pending address byte (0x80 + channel), 0 none
  int16_t LERR;     // error bits that came with it
  int16_t K_READ, K_WRITE;
  int16_t K_OE, K_PE, K_FE;
  uint8_t* YK_READ;
  uint8_t* YK_WRITE;
  uint8_t RS_PRER;  // 5 idle; 13/15 a byte in flight (bit 3: busy)
  uint8_t P_P;
  int16_t P_BREAK;
  SRSBUF_WRITE* RSBUF_WRITE;
  uint16_t FR_PR[8];  // ready-for-output bit per channel
  unsigned TXfree : 1;
  unsigned CTSstop : 1;
  unsigned RTSstop : 1;
};

extern SPARRS* PAR_RS;     // RS_MAXDEV device descriptors
extern SINF_RS* INF_RS;    // RS_MAXDEV port descriptors
extern int16_t Q_DEV;      // devices read from the port file
extern int16_t Q_REAL;     // ports in use
extern int16_t Q_LINES;    // lines counted in the port file
extern int16_t T_SWITCH[RS_MAXLINES];
extern int16_t LPT_0, LPT_1;
extern int16_t PR_DIAG;
extern int16_t LockVob;    // port whose output is refused while loading, -1 none
extern const uint32_t rs_baud[14];
// UART divisors of the speeds (115200 / rate), high and low bytes; a serial
// device here is set by its speed, these stay for the screens and reports.
extern const uint8_t rs_h[14], rs_l[14];

// The messages of the port file checks.
extern const char* const MSG_RS_TYPE;
extern const char* const MSG_RS_DEVS;
extern const char* const MSG_RS_PORT;
extern const char* const MSG_RS_LINES;
extern const char* const MSG_RS_CHANS;
extern const char* const MSG_RS_TOTAL;
extern const char* const MSG_RS_FILE;

// What the driver and the line layer need of hot standby above them: the
// board watchdog (standby/diag_rez.cpp) and the LAN packets of LAN lines
// (standby/net.cpp), lent while the program is loaded (LINE_HOOK below).
// All start as do-nothing defaults, so they are called without a test.
struct LineHooks {
  // A board's service event (kind 0x30) reached the line layer: the
  // watchdog's receiver of it.
  int (*board_diag)(SIORS* ev);
  // A working board sent '2' on a channel of port `port`: it is alive.
  void (*board_watch_clear)(int port);
  // The output of a LAN line leaves as LAN packets (standby/net.cpp:
  // SendPacket): 1 sent, 0 not (no binding, the driver refused). By
  // default nothing is sent.
  int (*lan_send)(int line, const uint8_t* text, int size);
};
extern LineHooks LINEHOOK;
#define LINE_HOOK(name, fn) LEND_HOOK(LINEHOOK, name, fn)

// Start-up and end. 1, or 0 when a port's link could not be opened.
int prgrs_start(const char* name);
// Reads the port file into PAR_RS / INF_RS; nullptr when it is sound,
// otherwise the message of the first failed check (nothing printed).
const char* read_conf(const char* name);
void RS_NULL();
// Closes the ports' links, once what they hold has gone to them (at most
// 2 s in all).
void CloseAllRs();
void disprs_dial_rs();
void disprs_reinit_rs(int port);

// Puts a link behind a port (prgrs_start does it for every serial device;
// tests hand in their own). The driver takes every byte the link delivers
// and feeds it from the port's output ring. Returns 1, 0 for a bad port.
int disprs_attach(int port, std::unique_ptr<plat::BoardLink> link);
int disprs_attach_printer(int port, std::unique_ptr<plat::PrinterLink> prn);
// Printer state of a port: 1 while the printer reports an error.
int disprs_printer_error(int port);

// Output.
int disprs_zap_buf(int port, int channel, uint8_t byte);
int put_c_sw_buf(SRSBUF_WRITE* b, uint8_t byte, int channel);
int get_c_sw_buf(SRSBUF_WRITE* b, int mode);

// Input: the receive state machine of one port (status bits and byte).
void inp_rs(int port, uint8_t status, uint8_t byte);

// Taken by the kernel's ring reader: the first set ready bit of a port that
// is not of type 'I', cleared and returned as {kind port, line channel, '{'};
// 1 when one was found.
int disprs_take_ready(SIORS* ev);
// Receive flow control of 'M' ports by the number of events held.
void disprs_rts_control(int held);

// Commutation.
int disprs_set_commute(int p1, int c1, int p2, int c2);
int disprs_break_commute(int port, int channel);
int disprs_clear_commute(int port);
int fiz_log(int port, int channel);
int get_nrs(int line);
int get_fnl(int line);

// The milliseconds the port needs to send what it still holds at its line
// speed (the wire's start, data, parity and stop bits); 0 when it holds
// nothing or has no speed.
uint32_t disprs_send_ms(int port);

// Board mode.
int get_inf_zagr(int port);
int put_inf_zagr(int port, int mode);
// The same once everything queued on the port so far has gone to its link
// (at once for a port without a link): what is queued meanwhile is still
// framed for the old mode.
int put_inf_zagr_sent(int port, int mode);
int rs_debug(int mode, int port);

// Diagnostic line and direct screen writes.
void rs_inf(int flag);
void diag_start();
void diag_end();
void diag_counters();
void write_chr(int row, int col, uint8_t ch, uint8_t attr);
void write_str(int row, int col, const char* text, uint8_t attr);
void write_fld(int row, int col, int width, const char* text, uint8_t attr);
