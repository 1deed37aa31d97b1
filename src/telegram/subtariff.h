// Subscriber and trunk tariffing (not built yet): the word count written in
// the service line of a telegram in memory. Stand-ins:
// src/pending/telegram/subtariff.cpp.
#pragma once

struct t_pascom;

// The word count of the service line of text t, 0 when not found.
int find_count_word_MAG(const char* t);
// The word count of a trunk telegram of dl bytes in memory (the words after
// the end of its address); 0 while the rule is not built.
int get_count_word_MAG(const char* t, int dl, const t_pascom* p);
