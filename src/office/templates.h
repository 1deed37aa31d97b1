// The receipt and RI-blank templates of telephone offices and the service
// telegrams made after a telephone office's priced telegram is stored:
// the RI blank and the receipt filled from the operator's templates, the
// telephone copy, and the scheme report of a scheme telegram handed in
// with a payer's data (on both kinds of office line).
//
// Templates are the files blank<n>.kwt (receipts) and blank<n>.ri (RI
// blanks), n = 0 … 9, in the subdirectory RI\ of the statistics directory:
// CP866 text in lines, only the first 2,415 bytes of a file count. They are
// loaded at start-up into buffers kept for the whole run; a template whose
// file appears later is loaded at its first need. A template line holds
// tokens of three characters ("1" in double quotes) replaced by the
// telegram's values. Every text is built in a growing string; nothing is
// shown to the operator: what cannot be made is left out (result 0).
#pragma once

#include <cstdint>
#include <string>

struct t_loc_pt;
struct t_pascom;

inline constexpr int TEMPLATE_MAX = 2415;  // bytes of a template that count
inline constexpr int TEMPLATE_LINES = 34;  // template lines used
inline constexpr int TEMPLATE_WIDTH = 68;  // a laid-out line

// 1 when template frm (0 … 9) is loaded and not empty.
int isTemplateKwit(int frm);
int isTemplateRI(int frm);
// The template text (kw_ri 0 receipt, 1 RI blank), loaded from its file
// when its buffer is still empty; null when there is none.
char* readBlankKWRI(int frm, int kw_ri);
// The RI blank and the receipt of the telegram just stored on the running
// telephone office line, to the destinations of its direction; 0 when one
// of them was wanted and not made.
int formRI_BLANK(t_loc_pt* lp);
int formRIptODP(t_loc_pt* lp);
int formKWptODP(t_loc_pt* lp);
// Fills template templ for the telegram of lp and stores it as a service
// telegram to the receipt's (kw_ri 0) or RI blank's (1) destination.
bool formKWbyTempl(char* templ, t_loc_pt* lp, int kw_ri);
// The text a template gives (without the service header and end signal):
// at most 34 template lines, each but the last laid out in 68 columns
// (a receipt's after three blanks) and ended by CR LF.
std::string fill_template(const char* templ, const t_loc_pt& lp, int kw_ri);
// The telephone copy of the stored telegram (passport p, text t) to the
// direction's copy destination; 0 when none is configured or routes, or
// the store refused it.
int formCPY_TLF(t_loc_pt* lp, const t_pascom* p, const char* t);
// A new service passport of the running line (priority 4, category 6),
// the caller's; null without memory.
t_pascom* form_kwit_pas_ptODP();
// Appends the running line's acceptance number: the direction's operator
// code (6 characters), "/", the section as 2 digits and the incoming
// channel number as 4.
void form_kass_num_PT(char* buf);
// The next token from t: its position, the parameter number in *npar; -1
// when there is none.
int getTemplatePar(const char* t, int* npar);
int ishex(int c);
// The next template line of src (at most 68 characters, carriage returns
// dropped, a line feed ends it) into dst (69 bytes); 1 when anything was
// taken.
int readStrTmplKW(char* dst, const char** src);
// The line laid out in exactly 68 columns (dst 69 bytes): a line starting
// with a blank centred, any other at the left.
void CenterStr(char* dst, const char* src);
