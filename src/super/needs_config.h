// What start and stop and the console call of the configuration room
// (src/config/) until its headers carry these names. Weak stand-ins:
// src/pending/config_for_super.cpp.
#pragma once

// Start-up loader of the subscriber file (not checked).
int abon_st();

// Console windows of the configuration room: 2 lines, 3 directions,
// 4 centre parameters, 14 subscribers.
void lin_inf();
void route_inf();
void zuv_par();
void ckk_abon();
