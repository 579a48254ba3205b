// split: cuts a string into fields at the matches of the split pattern,
// with fast paths for the single-space pattern, "^" and literal
// separators, and stores the fields into the target array when there is
// one (tied arrays through one PUSH call). Also lock and threadsv, which a
// build without threads keeps as stubs.
#include <cctype>
#include <cstring>

#include "core/callsub.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_regex.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

bool is_white(unsigned char c, bool locale) {
  if (locale) return std::isspace(c) != 0;
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Pushes a new temporary field holding [from, to).
SV** push_field(SV** top, const char* from, const char* to) {
  const auto n = static_cast<size_t>(to - from);
  SV* field = sv_create(n);
  sv_set_bytes(field, from, n);
  top = argstack_room(top, 1);
  *++top = sv_make_temp(field);
  return top;
}

bool is_empty_field(SV* sv) {
  if (!sv) return true;
  if (!(sv->FLAGS & (POK | IOK | NOK | ROK))) return true;
  return (sv->FLAGS & POK) && sv_CUR(sv) == 0;
}

// Where a match's pointer lies in the string the loop walks (the executor
// may have matched in a copy of its own).
char* in_walked(const regexp* rx, char* p, char* base) {
  return rx->subject_begin == base ? p : base + (p - rx->subject_begin);
}

}  // namespace

OP* pp_split() {
  OP* const op = TN_current_op;
  SV** top = TN_argstack_top;
  SV* limit_sv = *top--;
  SV* string_sv = *top--;
  TN_argstack_top = top;
  const IV origlimit = sv_integer_of(limit_sv);
  int32_t len = 0;
  char* s = sv_string_of(string_sv, &len);
  int64_t max_fields = int64_t{len} + 10;
  int32_t want = pp_want_of_flags(op->flags);
  if (want < 0) want = context_want_of_sub();
  const int32_t save_floor = TN_save_top;
  top = TN_argstack_top;
  SV* carrier = *top--;
  TN_argstack_top = top;
  PMOP* pm = nullptr;
  if (carrier && sv_kind(carrier) == SVt_PVLV)
    pm = reinterpret_cast<PMOP*>(sv_lv(carrier)->TARGOFF);
  if (!pm || !s || !pm->pmrx) return die_unwind("panic: do_split");
  regexp* rx = pm->pmrx;
  const uint16_t flags = pm->pmflags;
  const bool locale = (flags & pmf::UNDER_LOCALE) != 0;
  if (locale && (flags & (pmf::SKIPWHITE | pmf::SPACE_ONLY))) TN_expr_tainted = true;

  // The array that receives the fields.
  AV* ary = nullptr;
  if (pm->pmreplroot) {
    GV* gv = gv_ensure_array(reinterpret_cast<GV*>(pm->pmreplroot));
    ary = sv_gv(gv)->GP->AV;
  } else if (want != CXW_LIST) {
    GV* gv = gv_ensure_array(TN_underscore_glob);
    ary = sv_gv(gv)->GP->AV;
  }
  bool fill_array = ary && (want != CXW_LIST || (flags & pmf::ONCE));
  magic_record* tie = nullptr;
  if (fill_array) {
    // An untied array is emptied only when its fields are stored: the
    // string may be one of its elements.
    tie = av_tie_record(ary);
    if (tie) {
      av_grow_to(ary, 0);
      av_empty(ary);
      top = argstack_room(TN_argstack_top, 2);
      mark_push(top);
      *++top = tie->OBJ;
      TN_argstack_top = top;
    }
  }

  top = TN_argstack_top;
  const int32_t base = static_cast<int32_t>(top - TN_argstack_base);
  char* strbeg = s;
  char* strend = s + len;
  if (flags & pmf::SKIPWHITE) {
    while (s < strend && is_white(static_cast<unsigned char>(*s), locale)) ++s;
  }
  pp_regex_apply_multiline(flags);

  int64_t limit = origlimit ? int64_t{origlimit} : int64_t{len} + 12;
  SV* check = pp_regex_check_string(rx);
  char* m;
  if (flags & pmf::SPACE_ONLY) {
    while (--limit) {
      m = s;
      while (m < strend && !is_white(static_cast<unsigned char>(*m), locale)) ++m;
      if (m >= strend) break;
      top = push_field(top, s, m);
      s = m + 1;
      while (s < strend && is_white(static_cast<unsigned char>(*s), locale)) ++s;
    }
  } else if (rx->precomp_len == 1 && rx->precomp[0] == '^') {
    while (--limit) {
      m = static_cast<char*>(std::memchr(s, '\n', static_cast<size_t>(strend - s)));
      if (!m) break;
      ++m;
      if (m >= strend) break;
      top = push_field(top, s, m);
      s = m;
    }
  } else if (check && rx->group_count == 0 && (rx->rx_flags & rxf::ISALL) &&
             !(rx->rx_flags & rxf::ANCHORED_ANY)) {
    const int32_t clen = sv_CUR(check);
    if (clen == 1 && !(check->FLAGS & TAIL)) {
      const char sep = sv_PV(check)[0];
      while (--limit) {
        m = static_cast<char*>(std::memchr(s, sep, static_cast<size_t>(strend - s)));
        if (!m) break;
        top = push_field(top, s, m);
        s = m + 1;
      }
    } else {
      while (s < strend && --limit) {
        m = bm_search(s, strend, check);
        if (!m) break;
        top = push_field(top, s, m);
        s = m + clen;
      }
    }
  } else {
    max_fields += int64_t{strend - s} * rx->group_count;
    while (s < strend && --limit) {
      TN_argstack_top = top;
      const int matched = TN_regex_exec_hook(rx, s, strend, strbeg, 1, nullptr, nullptr, 0);
      top = TN_argstack_top;
      if (!matched) break;
      if (rx->rx_flags & rxf::LOCALE_USED) TN_expr_tainted = true;
      if (rx->subject_copy && rx->subject_begin == rx->subject_copy && strbeg != rx->subject_copy) {
        // Carry on in the executor's copy: it is not copied again.
        char* copy = rx->subject_copy;
        s = copy + (s - strbeg);
        strend = copy + (strend - strbeg);
        strbeg = copy;
      }
      m = in_walked(rx, rx->group_start[0], strbeg);
      top = push_field(top, s, m);
      for (uint32_t p = 1; p <= rx->group_count; ++p) {
        char* gs = rx->group_start[p];
        char* ge = rx->group_end[p];
        if (gs && ge) {
          top = push_field(top, in_walked(rx, gs, strbeg), in_walked(rx, ge, strbeg));
        } else {
          top = argstack_room(top, 1);
          *++top = sv_new_temp();
        }
      }
      s = in_walked(rx, rx->group_end[0], strbeg);
    }
  }
  TN_argstack_top = top;
  leave_scope(save_floor);
  top = TN_argstack_top;

  int32_t fields = static_cast<int32_t>(top - TN_argstack_base) - base;
  if (fields > max_fields) return die_unwind("Split loop");
  if (s < strend || (fields != 0 && origlimit != 0)) {
    top = push_field(top, s, strend);
    ++fields;
  } else if (origlimit == 0) {
    while (fields > 0 && is_empty_field(*top)) {
      --top;
      --fields;
    }
  }
  TN_argstack_top = top;

  if (fill_array && !tie) {
    av_body* ab = sv_av(ary);
    if (!(ab->FLAGS & AV_REAL)) {
      // It did not own its elements: forget them before emptying.
      for (int32_t i = 0; i <= ab->FILL; ++i) ab->ARRAY[i] = &TN_sv_undef;
      ab->FLAGS = static_cast<uint8_t>((ab->FLAGS | AV_REAL) & ~AV_REIFY);
    }
    av_grow_to(ary, fields > 0 ? fields - 1 : 0);
    av_empty(ary);
    SV** first = TN_argstack_base + base + 1;
    for (int32_t i = 0; i < fields; ++i) {
      SV* field = first[i];
      ++field->REFCNT;
      av_store_index(ary, i, field);
    }
    if (ary->FLAGS & SMG) mg_run_set(ary);
    if (want == CXW_LIST) return op->next;
  } else if (fill_array) {
    scope_enter();
    call_method_by_name("PUSH", callf::SCALAR | callf::DISCARD);
    scope_exit();
    if (want == CXW_LIST) {
      top = argstack_room(TN_argstack_top, fields);
      for (int32_t i = 0; i < fields; ++i) {
        SV** slot = av_fetch_index(ary, i, false);
        *++top = slot ? *slot : &TN_sv_undef;
      }
      TN_argstack_top = top;
      return op->next;
    }
  } else if (want == CXW_LIST) {
    return op->next;
  }

  // The count.
  top = TN_argstack_base + base;
  if (tie) top = TN_argstack_top;
  if (fields == 0 && pm->pmreplroot) {
    top = argstack_room(top, 1);
    *++top = &TN_sv_undef;
  } else {
    SV* targ = pp_target();
    sv_set_integer(targ, fields);
    pp_set_magic(targ);
    top = argstack_room(top, 1);
    *++top = targ;
  }
  TN_argstack_top = top;
  return op->next;
}

OP* pp_lock() {
  SV* sv = *TN_argstack_top;
  const uint32_t kind = sv_kind(sv);
  if (kind == SVt_PVAV || kind == SVt_PVHV || kind == SVt_PVCV)
    *TN_argstack_top = sv_make_temp(sv_reference_to(sv));
  return TN_current_op->next;
}

OP* pp_threadsv() { return die_unwind("tried to access per-thread data in non-threaded tarn"); }
