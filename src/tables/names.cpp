// The name tables of the configuration enums (line states, line types,
// peer equipment kinds, networks, telegram priorities and categories), the
// display tables of the line-status screen, and their lookups.
//
// Constant data laid out like the tables they come from, one row per enum
// value; the lookups never fail: a value out of range gives the placeholder
// entry, an unknown code gives the "none" value of its enum. Used by the
// directions file reader and writer, the windows, the protocol log and the
// status cells.
#include "tables/names.h"

#include <cstring>

#include "platform/cp866.h"

namespace {
// The one CP866 byte of a one-character literal.
constexpr uint8_t ch866(const char* s) { return uint8_t(s[0]); }
}  // namespace

const char* const T_STAT[Q_STLN] = {
    "РЗ  "_866,  // 0 S_RS
    "РБ  "_866,  // 1 S_PB
    "БВР "_866,  // 2 S_BT
    "БД  "_866,  // 3 S_BD
    "БА  "_866,  // 4 S_BA
    "ПрдР"_866,  // 5 S_BP1
    "ПрмР"_866,  // 6 S_BP2
    "ПР  "_866,  // 7 S_BP12
    "БВС "_866,  // 8 S_CB
    "СВ0 "_866,  // 9 S_CB0
    "ПБ  "_866,  // 10 S_PBR
    "БАсн"_866,  // 11 S_BAsn
    "БАpк"_866,  // 12 S_BAr
    "Пвтр"_866,  // 13 S_RPT
    "БИТ "_866,  // 14 S_BIT
    "БПТ "_866,  // 15 S_BPLT
    "Нет "_866,  // 16 S_NULL
};
const uint8_t DISPL_SOST_LINE[Q_STLN] = {
    '.',  // S_RS
    0x16,  // S_PB
    't',  // S_BT
    'd',  // S_BD
    'a',  // S_BA
    '*',  // S_BP1
    '@',  // S_BP2
    '+',  // S_BP12
    0xFB,  // S_CB
    's',  // S_CB0
    'p',  // S_PBR
    ch866("н"_866),  // S_BAsn
    'r',  // S_BAr
    ch866("п"_866),  // S_RPT
    'i',  // S_BIT
    ch866("д"_866),  // S_BPLT
    'n',  // S_NULL
};
const char* const T_L_TYP[Q_TPLN] = {
    "ГОС"_866,  // 0 tln_RKG
    "РУС"_866,  // 1 tln_RKR
    "ПТ "_866,  // 2 tln_RT
    "AKC"_866,  // 3 tln_AKC
    "PМ "_866,  // 4 tln_RM
    "ОМТ"_866,  // 5 tln_MT
    "ОВТ"_866,  // 6 tln_OBT
    "ИHД"_866,  // 7 tln_IND
    "КСС"_866,  // 8 tln_KCC
    "ДСП"_866,  // 9 tln_DSP
    "МАГ"_866,  // 10 tln_MAG
    "СБP"_866,  // 11 tln_SBR
    "ОДП"_866,  // 12 tln_ODP
    "ПРТ"_866,  // 13 tln_PRT
    "РЗ "_866,  // 14 tln_RS
    "ТСТ"_866,  // 15 tln_TST
    "МГА"_866,  // 16 kk_MAG
    "КМГ"_866,  // 17 kk_KMG
    "АБА"_866,  // 18 kk_AB
    "МГТ"_866,  // 19 kk_MTX
    "PМО"_866,  // 20 tln_PMO
    "ИБM"_866,  // 21 tln_IBM
    "ИБ2"_866,  // 22 tln_IBM2
    "ПГА"_866,  // 23 kk_PGA
    "АСУ"_866,  // 24 tln_ASY
    "ФЛ "_866,  // 25 tln_FIL
    "ВИТ"_866,  // 26 tln_BIT
    "APX"_866,  // 27 tln_ARX
    "LNI"_866,  // 28 tln_LNI
    "LNO"_866,  // 29 tln_LNO
    "RSV"_866,  // 30 tln_RSV
    "ALR"_866,  // 31 tln_ALR
    "SWT"_866,  // 32 kk_SWT
    "ОПТ"_866,  // 33 tln_PT
    "   "_866,  // 34 tln_NULL
};
const char* const TYP_ABR[Q_TPLN] = {
    "RKG",  // tln_RKG
    "RKR",  // tln_RKR
    "RT ",  // tln_RT
    "AKC",  // tln_AKC
    "RM ",  // tln_RM
    "MT ",  // tln_MT
    "OBT",  // tln_OBT
    "IND",  // tln_IND
    "KCC",  // tln_KCC
    "DSP",  // tln_DSP
    "MAG",  // tln_MAG
    "SBR",  // tln_SBR
    "ODP",  // tln_ODP
    "PRT",  // tln_PRT
    "RS ",  // tln_RS
    "TST",  // tln_TST
    "MGA",  // kk_MAG
    "KMG",  // kk_KMG
    "ABA",  // kk_AB
    "MGT",  // kk_MTX
    "PMO",  // tln_PMO
    "IBM",  // tln_IBM
    "IB2",  // tln_IBM2
    "PGA",  // kk_PGA
    "ASY",  // tln_ASY
    "FIL",  // tln_FIL
    "RIT",  // tln_BIT
    "ARX",  // tln_ARX
    "LNI",  // tln_LNI
    "LNO",  // tln_LNO
    "RSV",  // tln_RSV
    "ALR",  // tln_ALR
    "SWT",  // kk_SWT
    "ORT",  // tln_PT
    "   ",  // tln_NULL
};
const uint8_t DISPL_TYPE_LINE[Q_TPLN] = {
    'G',  // tln_RKG
    'R',  // tln_RKR
    'T',  // tln_RT
    'A',  // tln_AKC
    'X',  // tln_RM
    'M',  // tln_MT
    'B',  // tln_OBT
    'I',  // tln_IND
    'K',  // tln_KCC
    'D',  // tln_DSP
    'M',  // tln_MAG
    'S',  // tln_SBR
    'O',  // tln_ODP
    'P',  // tln_PRT
    '.',  // tln_RS
    '=',  // tln_TST
    '#',  // kk_MAG
    '#',  // kk_KMG
    '%',  // kk_AB
    '&',  // kk_MTX
    '^',  // tln_PMO
    'I',  // tln_IBM
    'J',  // tln_IBM2
    'Q',  // kk_PGA
    'W',  // tln_ASY
    'L',  // tln_FIL
    'N',  // tln_BIT
    'X',  // tln_ARX
    '<',  // tln_LNI
    '>',  // tln_LNO
    ch866("Г"_866),  // tln_RSV
    ch866("С"_866),  // tln_ALR
    ch866("П"_866),  // kk_SWT
    ch866("Ф"_866),  // tln_PT
    ' ',  // tln_NULL
};
const uint8_t DISPL_COLOR_REQ[Q_TPLN] = {
    0x12, 0x12, 0x12, 0x1F, 0x12, 0x12, 0x12, 0x12, 0x12, 0x1F, 0x1B, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x12, 0x12, 0x1B, 0x1F, 0x1E, 0x1E, 0x1E, 0x12, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F};
const uint8_t DISPL_COLOR_BREACK[Q_TPLN] = {
    0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1B, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1B, 0x1E, 0x1B, 0x1F, 0x1E, 0x1E, 0x1E, 0x12, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F};
const char* const T_HD_TYP[Q_HARD] = {
    "ЗУВ-Т   "_866,  // 0 h_zuv_t
    "ГЕВ-ЛТ  "_866,  // 1 h_gev_lt
    "АПК     "_866,  // 2 h_apk
    "РОВ-31  "_866,  // 3 h_rov31
    "ЛУ-МЕ-ВИ"_866,  // 4 h_lu_me_vi
    "ВУДА    "_866,  // 5 h_vuda
    "GOLM    "_866,  // 6 h_golm
    "ЛИБАН   "_866,  // 7 h_liban
    "ЖЕМ     "_866,  // 8 h_zem
    "ЗУВ-А   "_866,  // 9 h_zuv_a
    "ЗУВ-М   "_866,  // 10 h_zuv_m
    "H-ВОРКА "_866,  // 11 h_n_v
    "DOR-A   "_866,  // 12 h_dora
    "DOR-B   "_866,  // 13 h_dorb
    "ЗУВ-CКК "_866,  // 14 h_zuv_ckk
    "CКК-ЗУВ "_866,  // 15 h_ckk_zuv
    "........"_866,  // 16 h_null
};
const char* const TYP_HD[Q_HARD] = {
    "ZUV_T ",  // h_zuv_t
    "GEV_LT",  // h_gev_lt
    "APK   ",  // h_apk
    "ROV31 ",  // h_rov31
    "LUMEVI",  // h_lu_me_vi
    "VUDA  ",  // h_vuda
    "GOLM  ",  // h_golm
    "LIBAN ",  // h_liban
    "ZEM   ",  // h_zem
    "ZUV_A ",  // h_zuv_a
    "ZUV_M ",  // h_zuv_m
    "H_VORK",  // h_n_v
    "DOR-A ",  // h_dora
    "DOR-B ",  // h_dorb
    "ZUV-KK",  // h_zuv_ckk
    "KK-ZUV",  // h_ckk_zuv
    "......",  // h_null
};
const char* const text_abr_net[Q_NET] = {
    "NOP",  // net_KC
    "NAT",  // net_AT
    "NCA",  // net_CA
    "NTX",  // net_TX
    "LAN",  // net_LAN
    "X25",  // net_X25
    "XXX",  // net_NO
};
const char* const txt_net[Q_NET] = {
    "ПС   "_866,  // net_KC
    "АТ   "_866,  // net_AT
    "ПС/АТ"_866,  // net_CA
    "TX   "_866,  // net_TX
    "LAN  "_866,  // net_LAN
    "X25  "_866,  // net_X25
    "XX   "_866,  // net_NO
};
const char* const text_prt_tlg[5] = {
    "Ракета "_866, "Авиа   "_866, "Срочная"_866, "Простая"_866, "Письмо "_866};
const char* const text_ctg_tlg[9] = {
    "В. прав. "_866,
    "Крипт    "_866,
    "Междунар."_866,
    "Перевод  "_866,
    "Простая  "_866,
    "Служебная"_866,
    "Письмо   "_866,
    "ВНС      "_866,
    "Служ.изв."_866,
};

const char* yk_stat(int state) { return T_STAT[state >= 0 && state < Q_STLN ? state : S_NULL]; }

const char* yk_typ(int type) { return T_L_TYP[type >= 0 && type < Q_TPLN ? type : tln_NULL]; }

const char* yk_t_typ_hd(int h) { return h >= 0 && h < Q_HARD ? T_HD_TYP[h] : "......"; }

const char* yk_t_typ_tlg_prt(int prt) { return prt >= 0 && prt < 5 ? text_prt_tlg[prt] : "......."; }

const char* yk_t_typ_tlg_ctg(int ctg) { return ctg >= 0 && ctg < 9 ? text_ctg_tlg[ctg] : "........."; }

namespace {
template <size_t N>
int find_code(const char* text, const char* const (&table)[N], size_t width, int none) {
  if (!text) return none;
  for (size_t i = 0; i < N; ++i)
    if (!strncmp(text, table[i], width)) return int(i);
  return none;
}
}  // namespace

t_net find_net(const char* text) { return t_net(find_code(text, text_abr_net, 3, net_NO)); }

t_tpln find_type(const char* text) { return t_tpln(find_code(text, TYP_ABR, 3, tln_NULL)); }

t_hard find_hard(const char* text) { return t_hard(find_code(text, TYP_HD, 6, h_null)); }

void get_name_net(int net, char* out) {
  if (!out) return;
  strcpy(out, net >= 0 && net < Q_NET ? txt_net[net] : "");
}

void get_abr_name_net(int net, char* out) {
  if (!out) return;
  strcpy(out, net >= 0 && net < Q_NET ? text_abr_net[net] : "");
}
