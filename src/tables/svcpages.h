// The printed lists of the configuration windows (a commutation panel, the
// subscribers, a distribution scheme, the schemes holding an index): entries
// joined into lines of a teleprinter's width and the lines into pages, each
// page a service telegram's text taken from the kernel's pool and handed to
// the caller's sender, which takes it.
//
// A page begins with its heading (made by the caller for its page number,
// counted from 1) once it has an entry; a line is ended with CR LF before an
// entry that would take it past 68 characters; a page is handed over once
// fewer than 69 characters of its room are left. Owns nothing beyond one
// list's run; a short pool ends the list (what was handed over stays sent).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class ServicePages {
 public:
  using Heading = std::function<std::string(int page)>;
  using Send = std::function<void(char* text)>;
  // room: the most characters of a page (its buffer is one more); pages:
  // the most pages handed over (0 any), the entries after the last are
  // left out; mem_id: the pool owner of the pages' buffers.
  ServicePages(size_t room, int16_t mem_id, Heading heading, Send send, int pages = 0);
  // Adds one entry: false once the pool was short (nothing more is sent).
  bool entry(const std::string& text);
  // Hands over the open page, if any: false when the pool was short.
  bool finish();

 private:
  bool give();
  size_t room_;
  int16_t mem_id_;
  Heading heading_;
  Send send_;
  int pages_, page_ = 0, line_ = 0;
  bool failed_ = false;
  std::string text_;
};
