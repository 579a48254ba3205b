// Entry points of the formatted-print engine and its two destinations: the
// string of a value and a native string.
#include "values/sv_format.h"

#include <string>

#include "values/sv_convert.h"
#include "values/sv_format_engine.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Appends to a value that is a usable plain string; each append forgets
// the other forms, as a string store does.
class value_sink final : public format_sink {
 public:
  explicit value_sink(SV* sv) : sv_(sv) {}
  size_t length() const override { return static_cast<size_t>(sv_CUR(sv_)); }
  const char* bytes() const override { return sv_PV(sv_); }
  char* append_room(size_t n) override {
    const size_t cur = length();
    const size_t new_len = sv_checked_length(cur, n);
    char* pv = sv_reserve(sv_, sv_checked_length(new_len, 1));
    pv[new_len] = '\0';
    sv_CUR(sv_) = static_cast<int32_t>(new_len);
    sv_->FLAGS = (sv_->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
    return pv + cur;
  }

 private:
  SV* sv_;
};

class text_sink final : public format_sink {
 public:
  explicit text_sink(std::string& out) : out_(out) {}
  size_t length() const override { return out_.size(); }
  const char* bytes() const override { return out_.data(); }
  char* append_room(size_t n) override {
    const size_t cur = out_.size();
    out_.resize(sv_checked_length(cur, n));
    return out_.data() + cur;
  }

 private:
  std::string& out_;
};

// p lies in the value's string (or the part cut from its front).
bool in_value_buffer(SV* sv, const char* p) {
  if (sv_kind(sv) < SVt_PV || (sv->FLAGS & ROK) || !sv_PV(sv) || !p) return false;
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto pv = reinterpret_cast<uintptr_t>(sv_PV(sv));
  const uintptr_t cut = (sv->FLAGS & OOK) ? static_cast<uint32_t>(sv_IV(sv)) : 0;
  return at >= pv - cut && at <= pv + static_cast<uint32_t>(sv_CUR(sv));
}

}  // namespace

void sv_append_formatted_list(SV* sv, const char* fmt, size_t fmtlen, const fmt_list* native,
                              SV** values, int32_t count, bool* locale_used) {
  sv_plain_string(sv);
  value_sink out(sv);
  const size_t before = out.length();
  format_run(out, fmt, fmtlen, native, values, count, locale_used);
  if (out.length() != before) sv_apply_taint_rule(sv);
}

void sv_set_formatted_list(SV* sv, const char* fmt, size_t fmtlen, const fmt_list* native,
                           SV** values, int32_t count, bool* locale_used) {
  // Emptying the value first must not lose a format read from its string.
  std::string copy;
  if (fmtlen > 0 && in_value_buffer(sv, fmt)) {
    copy.assign(fmt, fmtlen);
    fmt = copy.data();
  }
  sv_set_bytes(sv, "", 0);
  sv_append_formatted_list(sv, fmt, fmtlen, native, values, count, locale_used);
}

void format_append_text(std::string& out, const char* fmt, size_t fmtlen, const fmt_list* native,
                        bool* locale_used) {
  text_sink sink(out);
  format_run(sink, fmt, fmtlen, native, nullptr, 0, locale_used);
}
