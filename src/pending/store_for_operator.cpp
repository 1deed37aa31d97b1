// Stand-ins of the store for the clock process and the information window:
// the store is absent, no supervision runs, no store file is open, the
// queues are empty, and the counters record cannot be written.
#include "operator/needs_store.h"

__attribute__((weak)) int store_present() { return 0; }
__attribute__((weak)) void sob_tim_hour() {}
__attribute__((weak)) void sob_tim_min() {}
__attribute__((weak)) void corr_que_time(int16_t) {}
__attribute__((weak)) void prow_schem(int16_t) {}
__attribute__((weak)) void att_all() {}
__attribute__((weak)) int16_t F_QUE = -1;
__attribute__((weak)) int16_t F_PASP = -1;
__attribute__((weak)) int16_t F_COMM = -1;
__attribute__((weak)) int32_t c_give_comm(int, int, int) { return 0; }
__attribute__((weak)) uint32_t UNIC_COMM = 0;
__attribute__((weak)) uint32_t UNIC_SERV = 0;
__attribute__((weak)) int16_t SRED = 0;
__attribute__((weak)) int cont_flush_id() { return 0; }
__attribute__((weak)) S_ATT* AT_QUE = nullptr;
__attribute__((weak)) uint32_t TR_SOOB_ARX = 0;
