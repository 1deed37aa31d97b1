// The passport of a telegram typed on operator position 2, field by field:
// priority and category from its marks, destination and network from the
// typed number (the enquiry direction for СЗ), scheme and transit, the
// line's numbering and answer-back, the shift, the counts and cost, the
// sender data of advance and telephone telegrams, and the flags of
// notification, country group, distortion, sending-up and enquiry status.
#include "telegram/oppass.h"

#include <cstring>

#include "kernel/timers.h"
#include "store/passport.h"
#include "telegram/counters.h"
#include "telegram/destcheck.h"
#include "telegram/enquiry.h"
#include "telegram/forming.h"
#include "telegram/typed_fixture.h"

namespace {

class Passports : public TypedTelegram {
 protected:
  // The input typed, checked, counted, priced and formed as the acceptance
  // does, then its passport (freed by the fixture).
  t_pascom pass(const std::string& input) {
    EXPECT_EQ(type(input), 0) << input;
    analiz_asy();
    EXPECT_EQ(analiz_nabor(), 0) << input;
    form_data_give();
    count_tlg(&l.trf, 0);
    cost_tlg_proc1(&l.trf);
    l.rc_comm = form_rc_comm(&l.trf, l.nab, l.dl_nab);
    EXPECT_NE(l.rc_comm, nullptr);
    t_pascom* p = form_rc_pas();
    EXPECT_NE(p, nullptr);
    t_pascom out = p ? *p : t_pascom{};
    text = l.rc_comm ? u8(l.rc_comm) : "";
    free_mem(p, 0);
    free_mem(l.rc_comm, 0);
    l.rc_comm = nullptr;
    return out;
  }
  std::string text;
};

TEST_F(Passports, ATypedTelegramFieldByField) {
  std::strcpy(d().auto_ans, "ОПЕРАТОР 2"_866);
  put_cnt_reciver(LINE, 41);
  put_num_reciver(LINE, 7);
  t_pascom p = pass("?СР УВ+МОСКВА ИВАНОВУ=ПРИЕДУ ЗАВТРА'123456");
  EXPECT_EQ(p.prt, 2);  // С
  EXPECT_EQ(p.ctg, 4);
  EXPECT_EQ(p.YB, 1);
  EXPECT_EQ(p.route, 123);
  EXPECT_EQ(p.index, 456);
  EXPECT_EQ(p.type_net, net_KC);
  EXPECT_EQ(p.rc_time, zuv_now());
  EXPECT_EQ(p.size, std::strlen(cp866::from_utf8(text).c_str()));
  EXPECT_EQ(p.ln_rec, LINE);
  EXPECT_EQ(p.nnapr_rc, 30);
  EXPECT_EQ(p.ncom_rec, 42);
  EXPECT_EQ(p.ncoms_rec, 8);
  EXPECT_EQ(p.nline, -1);
  EXPECT_EQ(p.pp, 1);
  EXPECT_EQ(u8(p.auto_ans_rec), "ОПЕРАТОР 2");
  EXPECT_EQ(std::string(p.kas_num), "654321/032042") << "acceptance point, cash desk 2, channel 042";
  EXPECT_EQ(p.c_count_t, l.trf.t_word);
  EXPECT_EQ(p.c_count_d, l.trf.d_word);
  EXPECT_GT(p.c_count_t, 0);
  EXPECT_EQ(p.cost, lwGetFullCost(&l.trf));
  EXPECT_GT(p.cost, 0);
  EXPECT_EQ(p.type_tlg, 0);
  EXPECT_EQ(p.rkn, 1234);
  EXPECT_EQ(p.tcost, p.rc_time) << "an ordinary telegram is paid at once";
  EXPECT_EQ(p.data_give[0], 0) << "no sender data kept for a cash telegram";
  EXPECT_EQ(p.schem, 0);
  EXPECT_EQ(p.transit + p.pr_sx + p.pr_cng + p.pr_ser + p.pr_zas + p.status, 0);
  EXPECT_NE(text.find("042 СУ123 456 1"), std::string::npos) << text;

  // The same digits with "-": the subscriber network, in the text too.
  p = pass("?СР+МОСКВА=ТЕКСТ'123456-");
  EXPECT_EQ(p.route, 123);
  EXPECT_EQ(p.index, 456);
  EXPECT_EQ(p.type_net, net_AT);
  EXPECT_NE(text.find("042 С02 123 456 1"), std::string::npos) << text;
  EXPECT_EQ(p.YB, 0);

  // The channel number after 999 is 1; no number: no destination.
  put_cnt_reciver(LINE, 999);
  p = pass("МОСКВА=ТЕКСТ");
  EXPECT_EQ(p.ncom_rec, 1);
  EXPECT_EQ(p.route + p.index, 0);
  EXPECT_EQ(p.prt, 3);
}

TEST_F(Passports, MarksAndLineGiveTheirFlags) {
  struct Case {
    const char* input;
    int prt, ctg;
  };
  // Priority: the best letter of the set; category: the first letter that
  // is not "-" in table order; a letter telegram (И) always priority 4.
  const Case cases[] = {
      {"?СР+МОСКВА=ТЕКСТ", 2, 4},
      {"?ВП СР+МОСКВА=ТЕКСТ", 0, 0},
      {"?ПМ МЕ+ПАРИЖ=ТЕКСТ", 3, 2},
      {"?СЗ+КТ 1", 3, 1},
      {"?ЛТ СР+МОСКВА=ТЕКСТ", 4, 6},
  };
  for (const Case& c : cases) {
    const t_pascom p = pass(c.input);
    EXPECT_EQ(p.prt, c.prt) << c.input;
    EXPECT_EQ(p.ctg, c.ctg) << c.input;
  }

  // A scheme with a destination is a transit; without one it is not.
  t_pascom p = pass("?СЦ001+МОСКВА=ТЕКСТ'200100");
  EXPECT_EQ(p.schem, 1);
  EXPECT_EQ(p.route, 200);
  EXPECT_EQ(p.transit, 1);
  EXPECT_EQ(p.pr_sx, 1);
  p = pass("?СЦ001+МОСКВА=ТЕКСТ");
  EXPECT_EQ(p.transit + p.pr_sx, 0);

  // An enquiry goes to the enquiry service whatever was typed; КТ gives status 11.
  p = pass("?СЗ+КТ 1 2 3'123456");
  EXPECT_EQ(p.route, 123);
  EXPECT_EQ(p.index, 700);
  EXPECT_EQ(p.status, 11);
  p = pass("?СЗ+СТ 12-345 АВАНС 1 05.03.2026");
  EXPECT_EQ(p.index, 700);
  EXPECT_EQ(p.status, 0);

  // Country group, sending up, a distorted input.
  p = pass("?СН+МИНСК=ТЕКСТ'123456");
  EXPECT_EQ(p.pr_cng, 1);
  EXPECT_EQ(p.pr_region, 1);
  p = pass("?ЗП+МОСКВА=ТЕКСТ");
  EXPECT_EQ(p.pr_zas, 1);
  EXPECT_EQ(type("МОСКВА=ТЕКСТ"), 0);
  l.sign_dist = TRUE;
  l.rc_comm = form_rc_comm(&l.trf, 0, 0);
  t_pascom* q = form_rc_pas();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->pr_ser, 1);
  free_mem(q, 0);
  free_mem(l.rc_comm, 0);
  l.rc_comm = nullptr;
}

TEST_F(Passports, SenderDataOfAdvanceAndTelephoneTelegrams) {
  TABCOD[mark("ДЛ")].kassa = 3;  // the demo set has no advance kind
  t_pascom p = pass("+4711 ПЕТРОВ?ДЛ+МОСКВА=ТЕКСТ'123456");
  EXPECT_EQ(p.type_tlg, 1);
  EXPECT_EQ(u8(reinterpret_cast<const char*>(p.data_give)), "4711 ПЕТРОВ");
  EXPECT_EQ(p.dann_pod, 4711);
  EXPECT_EQ(p.tcost, 0u) << "an advance telegram is paid later";

  // Telephone acceptance: the customer's number; at most 69 characters kept.
  d().type_line = tln_RT;
  p = pass("+8-123-456-78-90 " + std::string(90, 'X') + "+МОСКВА=ТЕКСТ'123456");
  EXPECT_EQ(p.type_tlg, 2);
  const std::string kept(reinterpret_cast<const char*>(p.data_give));
  EXPECT_EQ(kept, "8-123-456-78-90 " + std::string(69 - 16, 'X'));
  EXPECT_EQ(p.dann_pod, 812345678) << "the first nine digits";
}

TEST_F(Passports, NoMemoryNoPassport) {
  ASSERT_EQ(type("МОСКВА=ТЕКСТ"), 0);
  const uint32_t pool = mem_blocks();
  mem_refuse(73, 1);
  EXPECT_EQ(form_rc_pas(), nullptr);
  EXPECT_EQ(mem_blocks(), pool);
}

}  // namespace
