// The range operator: in list context the values between two ends
// (numbers, or strings stepped with the magic increment); in scalar
// context the flip-flop, whose state lives in the range op's pad slot and
// whose result (the pass count, "E0" appended on the last pass) in the
// flip op's.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/messages.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "core/memory.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_incdec.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Scalar want of a range op: void counts as scalar.
bool wants_list(const OP* op) {
  const int32_t want = pp_want_of_flags(op->flags);
  if (want >= 0) return want == CXW_LIST;
  return context_want_no_void() == CXW_LIST;
}

CONDOP* range_of_flip(OP* flip) { return static_cast<CONDOP*>(static_cast<UNOP*>(flip)->first); }

// The flip-flop state: true while inside the range.
SV* range_state(CONDOP* range) { return pad_sv(static_cast<int32_t>(range->targ)); }

// One end's test: with the line-number flag, whether its integer is the
// line count of the handle read last; otherwise its truth.
bool end_test(const OP* op, SV* value) {
  if (op->private_ & opp::FLIP_LINENUM) {
    GV* gv = TN_recent_input_glob;
    if (!gv || !sv_gv(gv)->GP || !sv_gv(gv)->GP->IO) return false;
    return sv_integer_of(value) == sv_io(sv_gv(gv)->GP->IO)->LINES;
  }
  return pp_truth(value);
}

// A left end that makes the range numeric.
bool numeric_end(SV* left) {
  const uint32_t f = left->FLAGS;
  if (f & (pIOK | pNOK)) return true;
  if (!(f & pPOK)) return true;
  return sv_numeric_kind(left) != 0 && sv_CUR(left) > 0 && sv_PV(left)[0] != '0';
}

void push_numbers(SV* left, SV* right) {
  int32_t from = 0;
  int32_t to = 0;
  if (!range_numeric_ends(left, right, &from, &to)) return;
  const int64_t first = from;
  const int64_t last = to;
  const int64_t count = last - first + 1;
  if (count > INT32_MAX) sv_out_of_memory();
  const int64_t want_capacity = static_cast<int64_t>(TN_temps_top) + count + 1;
  if (want_capacity > INT32_MAX) sv_out_of_memory();
  if (TN_temps_capacity < want_capacity) {
    TN_temps = static_cast<SV**>(guarded_realloc(
        TN_temps, static_cast<ptrdiff_t>(static_cast<size_t>(want_capacity) * sizeof(SV*))));
    TN_temps_capacity = static_cast<int32_t>(want_capacity);
  }
  SV** top = argstack_room(TN_argstack_top, static_cast<int32_t>(count));
  for (int64_t i = first; i <= last; ++i) {
    SV* sv = sv_new_integer(static_cast<IV>(i));
    *++top = sv_make_temp(sv);
  }
  TN_argstack_top = top;
}

void push_strings(SV* left, SV* right) {
  SV* final_value = sv_temp_copy(right);
  int32_t final_len = 0;
  const char* final_text = sv_string_of(final_value, &final_len);
  SV* value = sv_temp_copy(left);
  int32_t len = 0;
  sv_force_string(value, &len);
  for (;;) {
    if (value->FLAGS & (pIOK | pNOK)) break;
    if (sv_CUR(value) > final_len) break;
    SV** top = argstack_room(TN_argstack_top, 1);
    *++top = value;
    TN_argstack_top = top;
    if (sv_CUR(value) == final_len && std::memcmp(sv_PV(value), final_text, static_cast<size_t>(final_len)) == 0)
      break;
    // A fresh value: copying a temporary would take its string away.
    value = sv_make_temp(sv_new_bytes(sv_PV(value), static_cast<size_t>(sv_CUR(value))));
    sv_auto_increment(value);
  }
}

}  // namespace

OP* pp_range(OP*) {
  auto* const op = static_cast<CONDOP*>(TN_current_op);
  if (wants_list(op)) return op->trueop;
  return pp_truth(range_state(op)) ? op->falseop : op->trueop;
}

OP* pp_flip(OP* op) {
  CONDOP* const range = range_of_flip(op);
  if (wants_list(op)) return range->falseop;
  SV** top = TN_argstack_top;
  SV* const result = pad_sv(static_cast<int32_t>(op->targ));
  if (end_test(op, *top)) {
    sv_set_integer(range_state(range), 1);
    if (op->flags & opf::SPECIAL) {
      sv_set_integer(result, 1);
      *top = result;
      return op->next;
    }
    sv_set_integer(result, 0);
    TN_argstack_top = top - 1;
    return range->falseop;
  }
  sv_set_text(result, "");
  *top = result;
  return op->next;
}

OP* pp_flop(OP* op) {
  OP* const flip = static_cast<UNOP*>(op)->first;
  if (wants_list(op)) {
    SV* right = *TN_argstack_top--;
    SV* left = *TN_argstack_top--;
    if (numeric_end(left)) {
      push_numbers(left, right);
    } else {
      push_strings(left, right);
    }
    return op->next;
  }
  SV* const result = pad_sv(static_cast<int32_t>(flip->targ));
  sv_auto_increment(result);
  SV** top = TN_argstack_top;
  if (end_test(op, *top)) {
    sv_set_integer(range_state(range_of_flip(flip)), 0);
    sv_append_text(result, "E0");
  }
  *top = result;
  return op->next;
}
