// printf-style formatting of tagged native arguments.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fmt_args.h"
#include "core/messages.h"

namespace {

int64_t arg_as_int(const fmt_arg& a) {
  switch (a.kind) {
    case fmt_arg::INT: return a.i;
    case fmt_arg::UINT: return static_cast<int64_t>(a.u);
    case fmt_arg::DBL: return static_cast<int64_t>(a.d);
    case fmt_arg::PTR: return static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.p));
    case fmt_arg::SVAL: return static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.sv));
    default: return 0;
  }
}

uint64_t arg_as_uint(const fmt_arg& a) {
  switch (a.kind) {
    case fmt_arg::INT: return static_cast<uint64_t>(a.i);
    case fmt_arg::UINT: return a.u;
    case fmt_arg::DBL: return static_cast<uint64_t>(static_cast<int64_t>(a.d));
    case fmt_arg::PTR: return reinterpret_cast<uintptr_t>(a.p);
    case fmt_arg::SVAL: return reinterpret_cast<uintptr_t>(a.sv);
    default: return 0;
  }
}

double arg_as_double(const fmt_arg& a) {
  switch (a.kind) {
    case fmt_arg::INT: return static_cast<double>(a.i);
    case fmt_arg::UINT: return static_cast<double>(a.u);
    case fmt_arg::DBL: return a.d;
    default: return 0.0;
  }
}

void append_printf(std::string& out, const char* spec, auto value) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, spec, value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<size_t>(n));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec, value);
  out.append(big.data(), static_cast<size_t>(n));
}

}  // namespace

void format_native(std::string& out, const char* fmt, const fmt_arg* args, size_t nargs) {
  size_t next = 0;
  auto take = [&]() -> const fmt_arg* { return next < nargs ? &args[next++] : nullptr; };
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      const char* q = std::strchr(p, '%');
      size_t n = q ? static_cast<size_t>(q - p) : std::strlen(p);
      out.append(p, n);
      p += n;
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.push_back('%');
      ++p;
      continue;
    }
    // flags, width, precision; "*" takes an argument
    std::string spec = "%";
    while (*p && std::strchr("-+ #0", *p)) spec.push_back(*p++);
    auto read_num = [&]() {
      if (*p == '*') {
        const fmt_arg* a = take();
        spec += std::to_string(a ? arg_as_int(*a) : 0);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') spec.push_back(*p++);
      }
    };
    read_num();
    bool has_prec = false;
    if (*p == '.') {
      has_prec = true;
      spec.push_back(*p++);
      read_num();
    }
    while (*p && std::strchr("hlLqjzt", *p)) ++p;  // every argument carries its width
    char conv = *p;
    if (!conv) {
      out.append(start);
      break;
    }
    ++p;
    const fmt_arg* a = nullptr;
    switch (conv) {
      case 'd': case 'i':
        a = take();
        append_printf(out, (spec + "lld").c_str(), static_cast<long long>(a ? arg_as_int(*a) : 0));
        break;
      case 'u': case 'x': case 'X': case 'o': {
        a = take();
        uint64_t v = a ? arg_as_uint(*a) : 0;
        append_printf(out, (spec + "ll" + conv).c_str(), static_cast<unsigned long long>(v));
        break;
      }
      case 'c':
        a = take();
        append_printf(out, (spec + "c").c_str(), static_cast<int>(a ? arg_as_int(*a) : 0));
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
        a = take();
        append_printf(out, (spec + conv).c_str(), a ? arg_as_double(*a) : 0.0);
        break;
      case 'p':
        a = take();
        append_printf(out, (spec + "p").c_str(), reinterpret_cast<void*>(a ? arg_as_uint(*a) : 0));
        break;
      case 's': {
        a = take();
        const char* s = "(null)";
        size_t len = SIZE_MAX;
        if (a && a->kind == fmt_arg::STR && a->s) {
          s = a->s;
          len = a->len;
        }
        if (len == SIZE_MAX) {
          append_printf(out, (spec + "s").c_str(), s);
        } else {
          std::string tmp(s, len);
          append_printf(out, (spec + "s").c_str(), tmp.c_str());
        }
        (void)has_prec;
        break;
      }
      case '_':
        // the string form of a value comes with the value conversions
        fatal_error("panic: %%_ needs the string conversion of values");
      default:
        out.append(start, static_cast<size_t>(p - start));
        break;
    }
  }
}
