// substr: a part of a string by position and length, the four-operand
// form that replaces it, and the lvalue whose x magic writes it back.
#include <cstdint>

#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_string.h"
#include "values/mg_kind.h"
#include "values/sv_coerce.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The byte range a position and optional length select in a string of
// len bytes; outside when the range lies beyond the string.
struct substr_range {
  int64_t offset;
  int64_t count;
  bool outside;
};

substr_range substr_select(int64_t len, int64_t pos, bool has_count, int64_t n, int64_t base) {
  substr_range r{0, 0, false};
  int64_t fail;
  if (pos >= base) {
    r.offset = pos - base;
    r.count = len - r.offset;
    fail = r.count;
    if (has_count) {
      if (n < 0) {
        r.count += n;
        if (r.count < 0) r.count = 0;
      } else if (r.count > n) {
        r.count = n;
      }
    }
  } else {
    // Counting from the end.
    r.offset = pos + len;
    int64_t end = len;
    if (has_count) {
      if (n >= 0) {
        end = r.offset + n;
        if (end > len) end = len;
      } else {
        end = len + n;
        if (end < r.offset) end = r.offset;
      }
    }
    if (r.offset < 0) r.offset = 0;
    fail = end;
    r.count = end - r.offset;
  }
  // A positive position below a raised array base can still point past
  // the end; that too lies outside.
  r.outside = fail < 0 || r.offset > len || r.count < 0;
  return r;
}

// Makes targ the x lvalue over sv's bytes [offset, offset + count).
void substr_make_lvalue(SV* targ, SV* sv, int32_t offset, int32_t count) {
  pvlv_body* lv = magic_lvalue_over(targ, 'x', sv);
  lv->TARGOFF = offset;
  lv->TARGLEN = count;
}

// Prepares the string an lvalue will write into: a reference becomes its
// text, a defined value keeps only its string, an undefined one becomes
// the empty string. Values with get magic are left to their hooks.
void substr_prepare_target(SV* sv) {
  if (sv->FLAGS & (GMG | READONLY)) return;
  if (sv->FLAGS & ROK) {
    sv_force_string(sv, nullptr);
    if (TN_warnings_on) warn_message("Attempt to use reference as lvalue in substr");
  }
  if (sv_defined_bits(sv) && sv_kind(sv) >= SVt_PV && sv_PV(sv)) {
    sv->FLAGS = (sv->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
  } else {
    sv_set_bytes(sv, "", 0);
  }
}

}  // namespace

bool substr_plain_select_general(SV* sv, SV* pos, SV* count, const char** bytes, int32_t* len) {
  if ((sv->FLAGS & (POK | GMG)) != POK || (pos->FLAGS & (IOK | GMG)) != IOK) return false;
  int64_t n = 0;
  if (count) {
    if ((count->FLAGS & (IOK | GMG)) != IOK) return false;
    n = sv_IV(count);
  }
  const int32_t cur = sv_CUR(sv);
  const substr_range r = substr_select(cur, sv_IV(pos), count != nullptr, n, string_array_base());
  if (r.outside) return false;
  *bytes = sv_PV(sv) + r.offset;
  *len = static_cast<int32_t>(r.count);
  return true;
}

OP* pp_substr(OP* op) {
  SV* targ = pp_target();
  if (TN_taint_mode) sv_clear_taint(targ);
  const bool lvalue = (op->flags & opf::MOD) != 0;
  const int32_t nargs = string_arg_count();
  SV** top = TN_argstack_top;
  SV** first = top - (nargs - 1);

  SV* repl = nullptr;
  const char* repl_bytes = nullptr;
  int32_t repl_len = 0;
  if (nargs >= 4) {
    repl = *top--;
    repl_bytes = sv_string_of(repl, &repl_len);
  }
  bool has_count = false;
  int64_t n = 0;
  if (nargs >= 3) {
    has_count = true;
    n = sv_integer_of(*top--);
  }
  const int64_t pos = sv_integer_of(*top--);
  SV* sv = *top;
  int32_t len = 0;
  const char* s = sv_string_of(sv, &len);

  const substr_range r = substr_select(len, pos, has_count, n, string_array_base());
  TN_argstack_top = first;
  if (r.outside) {
    if (TN_warnings_on || lvalue || repl) warn_message("substr outside of string");
    *first = &TN_sv_undef;
    return op->next;
  }
  const auto offset = static_cast<int32_t>(r.offset);
  const auto count = static_cast<int32_t>(r.count);
  sv_set_bytes(targ, s + offset, static_cast<size_t>(count));

  if (lvalue) {
    substr_prepare_target(sv);
    substr_make_lvalue(targ, sv, offset, count);
  } else if (repl) {
    if (repl == sv && repl_len > 0) {
      // The replacement is the string itself: insert from a copy.
      SV* copy = sv_new_temp();
      sv_set_bytes(copy, repl_bytes, static_cast<size_t>(repl_len));
      repl_bytes = sv_PV(copy);
    }
    sv_insert(sv, static_cast<size_t>(offset), static_cast<size_t>(count), repl_bytes,
              static_cast<size_t>(repl_len));
  }
  *first = targ;
  return op->next;
}
