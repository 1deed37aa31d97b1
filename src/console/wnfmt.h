// The type-checked formatter behind WN_printf and its companions.
//
// The formats of the console come from the format file, a text file that
// the installation can change; a printf over such a format with C varargs
// reads whatever the format asks for. Here every argument travels with its
// kind (WnArg), and each conversion of the format is checked against the
// argument it takes: a conversion that does not fit (a number for %s, a
// string for %d, %n, or no argument left) prints '?' and the rest goes on.
//
// Called by the window writers (window.cpp) and by any room that formats a
// text from the format file (wn_format).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct WnArg {
  enum Kind : uint8_t { kInt, kUint, kDouble, kStr, kPtr };
  Kind kind;
  union {
    long long i;
    unsigned long long u;
    double d;
    const char* s;
    const void* p;
  };

  template <class T>
  WnArg(const T& v) {  // NOLINT: implicit on purpose, built from any argument
    using D = std::remove_cv_t<T>;
    if constexpr (std::is_array_v<D>) {
      using E = std::remove_cv_t<std::remove_extent_t<D>>;
      static_assert(std::is_same_v<E, char> || std::is_same_v<E, unsigned char> ||
                        std::is_same_v<E, signed char>,
                    "only character arrays can be formatted");
      kind = kStr;
      s = reinterpret_cast<const char*>(v);
    } else if constexpr (std::is_pointer_v<D>) {
      using E = std::remove_cv_t<std::remove_pointer_t<D>>;
      if constexpr (std::is_same_v<E, char> || std::is_same_v<E, unsigned char> ||
                    std::is_same_v<E, signed char>) {
        kind = kStr;
        s = reinterpret_cast<const char*>(v);
      } else {
        kind = kPtr;
        p = reinterpret_cast<const void*>(v);
      }
    } else if constexpr (std::is_null_pointer_v<D>) {
      kind = kPtr;
      p = nullptr;
    } else if constexpr (std::is_enum_v<D>) {
      kind = kInt;
      i = static_cast<long long>(v);
    } else if constexpr (std::is_floating_point_v<D>) {
      kind = kDouble;
      d = static_cast<double>(v);
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
      kind = kInt;
      i = static_cast<long long>(v);
    } else if constexpr (std::is_integral_v<D>) {
      kind = kUint;
      u = static_cast<unsigned long long>(v);
    } else {
      static_assert(sizeof(D) == 0, "this argument cannot be formatted");
    }
  }
  WnArg() : kind(kPtr), p(nullptr) {}
};

// Formats `format` with the n arguments into out (at most size - 1 bytes and
// a terminator; a longer result is cut). Returns the length written.
int wn_format(char* out, int size, const char* format, const WnArg* args, int n);

template <class... A>
int wn_sprintf(char* out, int size, const char* format, const A&... a) {
  const WnArg args[sizeof...(A) + 1] = {WnArg(a)...};
  return wn_format(out, size, format, args, int(sizeof...(A)));
}
