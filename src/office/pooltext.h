// A text of the kernel's pool (id 40) that grows with what is appended to
// it: the stored texts of the office lines are built in it, so that their
// size is always what was written (a transliterated text, a marks line and
// a title included). A failed growth keeps what was written and fails
// every later append; ok() tells.
#pragma once

#include <cstddef>
#include <cstring>

#include "kernel/kernel.h"

class PoolText {
 public:
  PoolText() = default;
  PoolText(const PoolText&) = delete;
  PoolText& operator=(const PoolText&) = delete;
  ~PoolText() {
    if (p_) free_mem(p_, 40);
  }
  bool add(const char* s, size_t n) {
    if (!ok_) return false;
    if (n_ + n + 1 > cap_) {
      size_t c = cap_ ? cap_ : 512;
      while (c < n_ + n + 1) c *= 2;
      char* q = static_cast<char*>(give_mem(uint32_t(c), 40));
      if (!q) return ok_ = false;
      if (p_) {
        std::memcpy(q, p_, n_);
        free_mem(p_, 40);
      }
      p_ = q;
      cap_ = c;
    }
    std::memcpy(p_ + n_, s, n);
    n_ += n;
    p_[n_] = 0;
    return true;
  }
  bool add(const char* s) { return add(s, std::strlen(s)); }
  void fail() { ok_ = false; }
  bool ok() const { return ok_ && p_; }
  char* data() { return p_; }
  size_t size() const { return n_; }

 private:
  char* p_ = nullptr;
  size_t n_ = 0, cap_ = 0;
  bool ok_ = true;
};

