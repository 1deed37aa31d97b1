// Editing a stored telegram for output on a teleprinter: the stored
// preamble line dropped (the output sends a fresh one), lines folded at 69
// printing characters (register shifts and "$" take no column), every line
// end made CR LF, empty lines removed, the first two lines that end with
// "=" given their blank line, the passport's service marks (repeat,
// distortions, not delivered, bypass) put after the intitle line, and the
// end normalised to four Russian shifts and "НННН" with two blanks.
//
// The size count (size_edit_comm) runs on the loaded text itself: every CR
// and LF that starts a line becomes "$", which the copy (wr_str_ed) leaves
// out, so the editing that follows drops empty lines. A text the count has
// changed is never sent as it is: it is loaded again first.
//
// c_give_ed prepares area 0 of the running operator line; the office lines
// and the trunk lines use the primitives for their own layouts. Texts are
// built in growing strings; nothing here fails for lack of room.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/kernel.h"

struct t_pascom;

// Line-end kinds of one scanned output line (edit_str's ko): 1 the end of
// the text on an empty line, 2 the end after printing characters, 3 a bare
// LF, 4 a bare CR, 5 a complete line end in the text, 6 "=" without its
// blank line, 7 the line reached 69 printing characters.
inline constexpr int ED_END_EMPTY = 1, ED_END = 2, ED_LF = 3, ED_CR = 4, ED_OK = 5, ED_EQUAL = 6,
                     ED_FULL = 7;
// Printing characters on an output line.
inline constexpr int ED_WIDTH = 69;

// The notice printed for a telegram without a text (24 bytes).
extern const char* const ed_null;
// Four Russian register shifts.
extern const char* const ed_rus;
// The marks of a repeat, of a payment to follow, of distortions.
extern const char* const BUFREP;
extern const char* const BUFREM;
extern const char* const BUFSER;
// CR LF "НННН" and two blanks: the end of an edited text.
extern const char* const ED_TLG_END;

// Which telegrams are rebuilt (t_edit) and which lose their first stored
// line, the preamble (t_zczc).
void test_tp_edit(const t_pascom* pass, int* t_edit, int* t_zczc);
// Scans one output line from buf: its kind in *ko, the bytes it takes from
// buf in *l (the dropped blank of a folded line not among them); *eq is set
// when it ended with "=" (only while t_equal). The start of the next line.
const char* edit_str(const char* buf, int* ko, int* l, logical t_equal, logical* eq);
// Appends the line end of kind ko to s (nothing when s is null); *size the
// bytes it counts. FALSE for the ends of the text (kinds 1 and 2).
logical wr_serv_ch(int ko, std::string* s, int* size);
// Appends l bytes of s2 to s1, leaving out "$".
void wr_str_ed(std::string& s1, const char* s2, int l);
// Replaces CR and LF by "$" from buf on, over register shifts; the first
// other byte, null at the end of the text.
char* edit_LF(char* buf);
// The bytes editing adds to buf; turns the CR and LF at the start of every
// line of buf into "$".
int size_edit_comm(char* buf);
// Edits text s2 (after size_edit_comm) into s1, at most size bytes; the
// length written.
int edit_comm(std::string& s1, const char* s2, const t_pascom* pass, int size);
// Room for the service marks, and their text appended.
int size_serv_mark(const t_pascom* pass);
void wr_serv_mark(std::string& buf, const t_pascom* pass);
void wr_serv_defect(std::string& buf, const t_pascom* pass);
// A text that is not rebuilt: an ordinary telegram with service marks gets
// them after its bracketed intitle part when they fit the area; any other
// text comes back as it is.
std::string mark_unedited(const char* text, const t_pascom* pass);
// Pieces of the scan: both "(" and ")" in the text; an end signal (four
// equal "N", "Н" or "," and two blanks) at buf; a register shift; a shift
// or a blank; after the first c of buf (l its 1-based position), null
// when absent.
logical test_intitle(const char* buf);
logical test_end(const char* buf);
logical test_reg(uint8_t c);
logical test_reg_blank(uint8_t c);
const char* test_char(const char* buf, char c, int* l);
// Loads, edits and writes the telegram's text into area 0 of the running
// operator line and sets its ed_size; a telegram without a text (or too
// big for the area) gets the notice ed_null. 0 when the text cannot be had.
logical c_give_ed(t_pascom* pass);
