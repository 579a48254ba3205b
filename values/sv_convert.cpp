// String buffers, the offset start and the integer and number stores.
#include "values/sv_convert.h"

#include <cstdio>
#include <cstring>

#include "compiler/op_tables.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "values/body_pool.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Prepares a value's body and string buffer for a store, then writes an integer, a number or
// decimal text into it. Both general stores lift a write guard, fit the kind to the new form,
// clear the flags of the old forms, move an offset string back, set the new flag pair and apply
// the taint rule, in that order. Buffer sizes past the signed 32-bit limit end the script with
// status 1 through the function below.
void sv_out_of_memory() {
  std::fputs("Out of memory!\n", stderr);
  exit_with_status(1);
}

void sv_undo_offset(SV* sv) {
  TN_ASSERT(sv->FLAGS & OOK);
  const IV offset = sv_IV(sv);
  // While OOK is set the IV field holds the bytes cut from the front, and PV and LEN exclude them.
  // With offset 3, LEN 13 and CUR 5, LEN becomes 16, PV steps back 3 and 6 bytes move, the NUL
  // included.
  if (offset != 0) {
    const uint32_t kind = sv_kind(sv);
    TN_ASSERT(kind == SVt_IV || kind >= SVt_PVIV);
    sv_LEN(sv) += offset;
    sv_PV(sv) -= offset;
    sv_IV(sv) = 0;
    std::memmove(sv_PV(sv), sv_PV(sv) + offset, static_cast<size_t>(sv_CUR(sv)) + 1);
  }
  sv->FLAGS &= ~OOK;
}

char* sv_reserve(SV* sv, size_t size) {
  if (sv->FLAGS & ROK) sv_drop_ref(sv);
  if (sv_kind(sv) < SVt_PV) sv_raise_type(sv, SVt_PV);
  if (sv->FLAGS & OOK) {
    sv_undo_offset(sv);
    // Room ahead for a string that is cut at the front and refilled.
    const auto cur = static_cast<size_t>(sv_CUR(sv));
    // Growth leaves ten times the missing bytes as slack: with CUR 20, LEN 32 and size 40, the
    // request becomes 40 + 200 = 240.
    if (size > static_cast<uint32_t>(sv_LEN(sv)) && size > cur) {
      const uint64_t extra = 10 * static_cast<uint64_t>(size - cur);
      size = sv_checked_length(size, extra);
    }
  }
  if (size > static_cast<uint32_t>(sv_LEN(sv))) {
    if (size > static_cast<size_t>(INT32_MAX)) sv_out_of_memory();
    const size_t bytes = string_buffer_bytes(size);
    // LEN 0 marks a string the value does not own, so it must not be reallocated; the new buffer
    // does not receive the old bytes.
    if (sv_LEN(sv) != 0 && sv_PV(sv))
      sv_PV(sv) = static_cast<char*>(guarded_realloc(sv_PV(sv), static_cast<ptrdiff_t>(bytes)));
    else
      sv_PV(sv) = string_buffer_new(bytes);
    sv_LEN(sv) = static_cast<int32_t>(bytes);
  }
  return sv_PV(sv);
}

namespace {

// "Can't coerce %s to ..." for a value that holds no scalar.
[[noreturn]] void coerce_error(SV* sv, const char* to, const char* const* op_texts) {
  const char* kind = sv_kind_name(sv, false);
  if (TN_current_op)
    fatal_error("Can't coerce %s to %s in %s", kind, to, op_texts[TN_current_op->type]);
  fatal_error("Can't coerce %s to %s", kind, to);
}

// A glob copy turns back into a scalar; real globs and aggregates cannot
// hold a scalar.
void prepare_scalar_store(SV* sv, const char* to, const char* const* op_texts) {
  switch (sv_kind(sv)) {
    case SVt_PVGV:
      if (sv->FLAGS & FAKE) {
        sv_glob_to_plain(sv);
        return;
      }
      coerce_error(sv, to, op_texts);
    case SVt_PVAV:
    case SVt_PVHV:
    case SVt_PVCV:
    case SVt_PVFM:
    case SVt_PVIO:
      coerce_error(sv, to, op_texts);
    default:
      return;
  }
}

}  // namespace

void sv_set_integer_general(SV* sv, IV iv) {
  if (sv->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(sv);
  // Each small kind is raised to the nearest one with an IV field; larger kinds have one already
  // and are only checked for holding a scalar.
  switch (sv_kind(sv)) {
    case SVt_NULL: sv_raise_type(sv, SVt_IV); break;
    case SVt_NV: sv_raise_type(sv, SVt_PVNV); break;
    case SVt_RV:
    case SVt_PV: sv_raise_type(sv, SVt_PVIV); break;
    default: prepare_scalar_store(sv, "integer", TN_op_descriptions); break;
  }
  sv->FLAGS &= ~SV_FORGET_BITS;
  // This must come before the IV store, which would overwrite the offset.
  if (sv->FLAGS & OOK) sv_undo_offset(sv);
  sv->FLAGS |= SV_INT_PAIR;
  sv_IV(sv) = iv;
  sv_apply_taint_rule(sv);
}

void sv_set_unsigned(SV* sv, UV uv) {
  // From 2147483648 up the value does not fit a signed IV, but a double holds it exactly.
  if (uv >= 0x80000000u)
    sv_set_number(sv, static_cast<NV>(uv));
  else
    sv_set_integer(sv, static_cast<IV>(uv));
}

void sv_set_number_general(SV* sv, NV nv) {
  if (sv->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(sv);
  switch (sv_kind(sv)) {
    case SVt_NULL:
    case SVt_IV: sv_raise_type(sv, SVt_NV); break;
    case SVt_RV:
    case SVt_PV:
    case SVt_PVIV: sv_raise_type(sv, SVt_PVNV); break;
    default: prepare_scalar_store(sv, "number", TN_op_name_strings); break;
  }
  // The offset lives in the IV field, so storing NV before undoing it does no harm.
  sv_NV(sv) = nv;
  sv->FLAGS &= ~SV_FORGET_BITS;
  if (sv->FLAGS & OOK) sv_undo_offset(sv);
  sv->FLAGS |= SV_NUM_PAIR;
  sv_apply_taint_rule(sv);
}

int sv_integer_digits(char* buf, IV iv) {
  // Digits of the magnitude from the last one back; the magnitude is
  // unsigned so that -2147483648 has one.
  uint32_t magnitude = iv < 0 ? 0u - static_cast<uint32_t>(iv) : static_cast<uint32_t>(iv);
  char digits[10];
  int n = 0;
  // The body runs once even for 0, which gives "0"; -405 collects 5, 0, 4 and comes out as "-405"
  // with length 4.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int len = 0;
  if (iv < 0) buf[len++] = '-';
  while (n > 0) buf[len++] = digits[--n];
  buf[len] = '\0';
  return len;
}

void sv_set_integer_text(SV* sv, IV iv) {
  sv_set_bytes(sv, "", 0);
  char text[12];
  const int len = sv_integer_digits(text, iv);
  // The buffer may move here, so only the returned pointer is used; the extra byte is for the NUL,
  // which CUR leaves out.
  char* pv = sv_reserve(sv, static_cast<size_t>(len) + 1);
  std::memcpy(pv, text, static_cast<size_t>(len) + 1);
  sv_CUR(sv) = len;
}
