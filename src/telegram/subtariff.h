// Subscriber and trunk tariffing (not built yet): the word count written in
// the service line of a telegram in memory. Stand-ins:
// src/pending/telegram/subtariff.cpp.
#pragma once

// The word count of the service line of text t, 0 when not found.
int find_count_word_MAG(const char* t);
