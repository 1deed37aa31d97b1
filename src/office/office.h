// Office and workstation lines: what other rooms call of them.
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

// The private record of an office line process (its descriptor's loc_ln),
// which the line state setter writes the reason of a delayed alarm into.
#include "office/odp.h"
