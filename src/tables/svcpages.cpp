// The pages of a printed list (tables/svcpages.h).
#include "tables/svcpages.h"

#include <cstring>
#include <utility>

#include "kernel/kernel.h"

namespace {
constexpr int LINE_MAX = 68;   // a line never passes this many characters
constexpr size_t SPARE = 69;   // a page is handed over with less room left
}  // namespace

ServicePages::ServicePages(size_t room, int16_t mem_id, Heading heading, Send send, int pages)
    : room_(room), mem_id_(mem_id), heading_(std::move(heading)), send_(std::move(send)), pages_(pages) {}

bool ServicePages::give() {
  char* buf = static_cast<char*>(give_mem(uint32_t(room_ + 1), mem_id_));
  if (!buf) {
    failed_ = true;
    return false;
  }
  const size_t n = text_.size() < room_ ? text_.size() : room_;
  std::memcpy(buf, text_.data(), n);
  buf[n] = 0;
  send_(buf);
  text_.clear();
  return true;
}

bool ServicePages::entry(const std::string& e) {
  if (failed_) return false;
  if (pages_ > 0 && page_ >= pages_ && text_.empty()) return true;  // the list stops at its last page
  if (text_.empty()) {
    text_ = heading_(++page_);
    line_ = 0;
  }
  const int n = int(e.size());
  if (line_ + n > LINE_MAX) {
    text_ += "\r\n";
    line_ = 0;
  }
  text_ += e;
  line_ += n;
  if (room_ < text_.size() + SPARE) return give();
  return true;
}

bool ServicePages::finish() {
  if (failed_) return false;
  return text_.empty() || give();
}
