// Office and workstation lines (not built yet): what other rooms call of it.
// Stand-ins: src/pending/office/office.cpp.
#pragma once

// Process bodies: office, telephone-taking office, remote indexing
// workstation, alarm and channel-switch lines.
void odp();
void odp_pt();
void wrmit();
void Alarm();
void SwitchPnl();

// Start-up: loads the receipt and RI-blank templates (result not checked).
int InitTemplateKwitRItlnPT();

#include <cstdint>

// The private block of an office line process (the descriptor's loc_ln).
// The office body marks it with LOC_OP_KIND when it takes it from the pool,
// so that other rooms writing into it can tell it from another body's block.
inline constexpr uint16_t LOC_OP_KIND = 0x504F;  // "OP"
struct t_loc_op {
  uint16_t kind;     // LOC_OP_KIND
  char buf_txt[16];  // reason text of the last S_BA, at most 15 characters
  struct {
    int16_t tmt_state;  // state timer; 0 makes the process report the state
  } op;
};
