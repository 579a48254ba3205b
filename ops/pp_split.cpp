// split: cuts a string into fields at the matches of the split pattern,
// with fast paths for the single-space pattern, "^" and literal
// separators, and stores the fields into the target array when there is
// one (tied arrays through one PUSH call) or when a plain list assignment
// to an array follows. Also lock and threadsv, which a
// build without threads keeps as stubs.
#include <cctype>
#include <cstring>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/callsub.h"
#include "core/debug.h"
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

// Space, tab, newline, carriage return and form feed, as bits by code.
constexpr uint64_t WHITE_BITS = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r') |
                                (1ull << '\f');

bool is_white(unsigned char c, bool locale) {
  if (locale) return std::isspace(c) != 0;
  return c <= ' ' && ((WHITE_BITS >> c) & 1u);
}

// A new value holding [from, to), as sv_set_bytes makes it.
SV* new_field(const char* from, size_t n) {
  SV* field = sv_create(n);
  if (n > 0) {
    // sv_set_bytes into the new value's own buffer, which has room.
    char* pv = sv_PV(field);
    std::memcpy(pv, from, n);
    pv[n] = '\0';
    sv_CUR(field) = static_cast<int32_t>(n);
    field->FLAGS = (field->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
    sv_apply_taint_rule(field);
  } else {
    sv_set_bytes(field, from, n);
  }
  return field;
}

// Pushes a new temporary field holding [from, to).
SV** push_field(SV** top, const char* from, const char* to) {
  SV* field = new_field(from, static_cast<size_t>(to - from));
  top = argstack_room(top, 1);
  *++top = sv_make_temp(field);
  return top;
}

// Fields pushed on the stack as temporaries.
struct stack_fields {
  SV** top;
  void field(const char* from, const char* to) { top = push_field(top, from, to); }
};

// Fields written straight into a plain array, leaving it as storing a
// copy of each pushed field would: element k is a plain string of field
// k's bytes. An element that only the array holds and that is a plain
// string takes the new bytes in place; any other is replaced by a new
// value. The caller made sure that releasing the old elements runs no code
// and that none of them holds the string being split.
struct array_fields {
  AV* av;
  int32_t count = 0;

  void field(const char* from, const char* to) {
    const auto n = static_cast<size_t>(to - from);
    av_body* b = sv_av(av);
    if (count <= b->FILL) {
      SV* old = b->ARRAY[count];
      if (old && old->REFCNT == 1 && old->FLAGS == (SVt_PV | SV_STR_PAIR)) {
        char* pv = n < static_cast<uint32_t>(sv_LEN(old)) ? sv_PV(old) : sv_reserve(old, n + 1);
        std::memcpy(pv, from, n);
        pv[n] = '\0';
        sv_CUR(old) = static_cast<int32_t>(n);
        ++count;
        return;
      }
    }
    av_store_index(av, count++, new_field(from, n));
  }
  // The trailing empty fields removed, as split without a limit does.
  void drop_trailing_empty() {
    while (count > 0 && sv_CUR(sv_av(av)->ARRAY[count - 1]) == 0) --count;
  }
  // Elements past the fields released.
  void finish() { av_set_last_index(av, count - 1); }
};

// True when the array's elements may be overwritten or released while the
// string is split: none is the string or holds its bytes, and releasing
// any runs no code (no reference, magic or object among them).
bool elements_replaceable(AV* av, const SV* string_sv, const char* s) {
  const av_body* b = sv_av(av);
  if (b->ARRAY != b->ALLOC) return false;
  for (int32_t i = 0; i <= b->FILL; ++i) {
    SV* e = b->ARRAY[i];
    if (!e) continue;
    if (e == string_sv || (e->FLAGS & ROK) || sv_kind(e) >= SVt_PVMG) return false;
    if (sv_kind(e) >= SVt_PV && sv_PV(e) && s >= sv_PV(e) && s <= sv_PV(e) + sv_LEN(e)) return false;
  }
  return true;
}

// The array of a split with a target of its own, when its fields may be
// written straight into it: no tie, magic or read-only flag, no -D flag or
// taint mode.
bool plain_target(AV* av) {
  if (TN_debug_flags || TN_taint_mode || (av->FLAGS & READONLY) || sv_magical(av)) return false;
  return (sv_av(av)->FLAGS & (AV_REAL | AV_REIFY)) == AV_REAL;
}

// The single-space split: fields between runs of whitespace.
template <class Out>
char* split_on_white(char* s, char* strend, int64_t& limit, bool locale, Out& out) {
  while (--limit) {
    char* m = s;
    while (m < strend && !is_white(static_cast<unsigned char>(*m), locale)) ++m;
    if (m >= strend) break;
    out.field(s, m);
    s = m + 1;
    while (s < strend && is_white(static_cast<unsigned char>(*s), locale)) ++s;
  }
  return s;
}

// A split at each occurrence of one byte.
template <class Out>
char* split_on_byte(char* s, char* strend, char sep, int64_t& limit, Out& out) {
  while (--limit) {
    char* m = static_cast<char*>(std::memchr(s, sep, static_cast<size_t>(strend - s)));
    if (!m) break;
    out.field(s, m);
    s = m + 1;
  }
  return s;
}

// The array of `@a = split ...` when the list assignment that follows the
// split (pushmark, then gv and rv2av or padav, then aassign in void want)
// can take the split's fields as they are: it would copy each fresh field
// into a new element, so the fields themselves become the elements. The
// array is plain (see plain_target) and not localised. A lexical array
// declared by the assignment comes with its padav op in *declared: the
// caller schedules its clearing at scope exit as padav does. Null
// otherwise: the ops run.
AV* plain_assign_target(const OP* split, OP** assign, const OP** declared) {
  const OP* mark = split->next;
  if (!mark || mark->type != OP_pushmark) return nullptr;
  const OP* o = mark->next;
  SV* target = nullptr;
  if (o && o->type == OP_gv && o->next && o->next->type == OP_rv2av) {
    const OP* rv2av = o->next;
    if (rv2av->private_ & opp::INTRO) return nullptr;
    GP* gp = sv_gv(static_cast<const GVOP*>(o)->gv)->GP;
    target = gp ? gp->AV : nullptr;
    o = rv2av->next;
  } else if (o && o->type == OP_padav) {
    target = pad_sv(static_cast<int32_t>(o->targ));
    if (o->private_ & opp::INTRO) *declared = o;
    o = o->next;
  } else {
    return nullptr;
  }
  if (!o || o->type != OP_aassign || (o->flags & opf::WANT_MASK) != opf::WANT_VOID) return nullptr;
  if (!target || sv_kind(target) != SVt_PVAV || !plain_target(static_cast<AV*>(target))) return nullptr;
  *assign = const_cast<OP*>(o);
  return static_cast<AV*>(target);
}

// What the list assignment does with fields fields above its mark: the
// array emptied, then each field stored. The fields are new values, so
// each is stored itself where the assignment would store a copy.
void assign_fields(AV* av, SV** first, int32_t fields) {
  av_empty(av);
  if (fields > 0) av_grow_to(av, fields - 1);
  for (int32_t i = 0; i < fields; ++i) {
    SV* field = first[i];
    ++field->REFCNT;
    av_store_index(av, i, field);
  }
  TN_expr_tainted = false;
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

// Pushes split's count of fields stored into an array: undef for none
// when the array is split's own target.
OP* split_count(const PMOP* pm, int32_t fields) {
  SV** top = TN_argstack_top;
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
  return TN_current_op->next;
}

}  // namespace

OP* pp_split(OP* op) {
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
  const bool white = (flags & pmf::SPACE_ONLY) && !locale;
  const bool one_byte = !(flags & pmf::SPACE_ONLY) &&
                        !(rx->precomp_len == 1 && rx->precomp[0] == '^') && check &&
                        rx->group_count == 0 && (rx->rx_flags & rxf::ISALL) &&
                        !(rx->rx_flags & rxf::ANCHORED_ANY) && sv_CUR(check) == 1 &&
                        !(check->FLAGS & TAIL);

  // The fields go straight into the array of `@a = split` (stored by the
  // split itself, or by the list assignment that follows it) for the
  // single-space and one-byte forms: the same array as storing the pushed
  // fields gives.
  OP* assign = nullptr;
  const OP* declared = nullptr;
  AV* direct = nullptr;
  if (white || one_byte) {
    if (fill_array && !tie && want != CXW_LIST && plain_target(ary))
      direct = ary;
    else if (want == CXW_LIST && !fill_array && TN_mark_top[0] == base)
      direct = plain_assign_target(op, &assign, &declared);
    if (direct && !elements_replaceable(direct, string_sv, s)) direct = nullptr;
  }
  if (direct) {
    array_fields out{direct};
    s = white ? split_on_white(s, strend, limit, false, out)
              : split_on_byte(s, strend, sv_PV(check)[0], limit, out);
    leave_scope(save_floor);
    if (declared) save_pad_clear(&TN_pad_slots[declared->targ]);
    if (s < strend || (out.count != 0 && origlimit != 0))
      out.field(s, strend);
    else if (origlimit == 0)
      out.drop_trailing_empty();
    out.finish();
    TN_argstack_top = TN_argstack_base + base;
    if (assign) {
      // The assignment's work is done: its marks and operands go.
      --TN_mark_top;
      TN_expr_tainted = false;
      return assign->next;
    }
    return split_count(pm, out.count);
  }

  char* m;
  if (flags & pmf::SPACE_ONLY) {
    stack_fields out{top};
    s = split_on_white(s, strend, limit, locale, out);
    top = out.top;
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
    if (one_byte) {
      stack_fields out{top};
      s = split_on_byte(s, strend, sv_PV(check)[0], limit, out);
      top = out.top;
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
    call_method_on_level(SR_TIE_METHOD, "PUSH", callf::SCALAR | callf::DISCARD);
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
    OP* assign = nullptr;
    const OP* declared = nullptr;
    // The fields must be the whole right side: the mark lies just below them.
    AV* av = TN_mark_top[0] == base ? plain_assign_target(op, &assign, &declared) : nullptr;
    if (!av) return op->next;
    if (declared) save_pad_clear(&TN_pad_slots[declared->targ]);
    --TN_mark_top;
    assign_fields(av, TN_argstack_base + base + 1, fields);
    TN_argstack_top = TN_argstack_base + base;
    return assign->next;
  }

  // The count.
  TN_argstack_top = tie ? TN_argstack_top : TN_argstack_base + base;
  return split_count(pm, fields);
}

OP* pp_lock(OP* op) {
  SV* sv = *TN_argstack_top;
  const uint32_t kind = sv_kind(sv);
  if (kind == SVt_PVAV || kind == SVt_PVHV || kind == SVt_PVCV)
    *TN_argstack_top = sv_make_temp(sv_reference_to(sv));
  return op->next;
}

OP* pp_threadsv(OP*) { return die_unwind("tried to access per-thread data in non-threaded tarn"); }
