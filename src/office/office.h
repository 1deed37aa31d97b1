// Office and workstation lines (not built yet): what other rooms call of it.
// Stand-ins: src/pending/.
#pragma once

// Process bodies: office, telephone-taking office, remote indexing
// workstation, alarm and channel-switch lines.
void odp();
void odp_pt();
void wrmit();
void Alarm();
void SwitchPnl();
