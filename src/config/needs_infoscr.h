// What the line-state setter calls of the title bar and the information
// screen, which nobody builds yet. Stand-ins: src/pending/infoscr_for_config.cpp.
#pragma once

// Repaints the count of directions in busy alarm in the title bar.
void inf_BVS();
// Rewrites the watched line's state in the line-monitor window.
void perexw_state();
