// vec: reads an unsigned bit field of a string; as an lvalue the target
// becomes a 'v' lvalue whose set hook writes the field back (do_vec_store).
#include <cmath>
#include <cstdint>

#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/mg_kind.h"
#include "values/sv_coerce.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Makes the target a 'v' lvalue over the string value.
void vec_make_lvalue(SV* targ, SV* string, int64_t bit_offset, int32_t width) {
  pvlv_body* lv = magic_lvalue_over(targ, 'v', string);
  // Kept in bits, already multiplied by the width, so do_vec_store must not scale it again.
  lv->TARGOFF = static_cast<intptr_t>(bit_offset);
  lv->TARGLEN = width;
}

// The low 32 bits of the number truncated toward zero (0 for NaN and the
// infinities).
uint32_t vec_low_bits(double x) {
  // fmod of an infinity or NaN gives NaN, and casting that to an integer is undefined.
  if (!std::isfinite(x)) return 0;
  double r = std::fmod(std::trunc(x), 4294967296.0);
  // fmod keeps the sign of its dividend, so a negative is shifted into range: -1 becomes
  // 4294967295, all 32 bits set.
  if (r < 0) r += 4294967296.0;
  return static_cast<uint32_t>(r);
}

}  // namespace

OP* pp_vec(OP* op) {
  SV** top = TN_argstack_top;
  const int32_t width = sv_integer_of(top[0]);
  const int64_t offset = sv_size_of(top[-1]);
  SV* string = top[-2];
  int32_t len = 0;
  const char* text = sv_string_of(string, &len);
  if (!text) len = 0;
  SV* targ = pp_target();
  if (TN_taint_mode) sv_clear_taint(targ);

  const int64_t bit_offset = offset * width;
  // A negative offset or a width below 1 reads as 0, and no lvalue is made.
  UV value = 0;
  if (bit_offset >= 0 && width >= 1) {
    if (op->flags & opf::MOD) vec_make_lvalue(targ, string, bit_offset, width);
    value = magic_bit_field_of(reinterpret_cast<const unsigned char*>(text ? text : ""), len,
                               bit_offset, width);
  }
  sv_set_unsigned(targ, value);
  TN_argstack_top -= 2;
  *TN_argstack_top = targ;
  return op->next;
}

void do_vec_store(SV* lv_sv) {
  pvlv_body* lv = sv_lv(lv_sv);
  SV* target = lv->TARG;
  if (!target) return;
  const int64_t off = lv->TARGOFF;
  const int32_t width = lv->TARGLEN;
  if (off < 0 || width < 1) return;

  int32_t len = 0;
  sv_force_string(target, &len);
  const uint32_t value = vec_low_bits((lv_sv->FLAGS & NOK) ? sv_NV(lv_sv) : sv_to_number(lv_sv));

  // Rounds up to the bytes the field needs: off 12 and width 4 give 23 / 8 = 2.
  const int64_t bytes = (off + width + 7) / 8;
  if (bytes > len) {
    const size_t size = sv_checked_length(static_cast<uint64_t>(bytes), 1);
    char* pv = sv_reserve(target, size);
    // Starts at the old length, so existing bytes stay, the gap becomes zeros and index bytes gets
    // the closing NUL.
    for (int64_t i = len; i <= bytes; ++i) pv[i] = '\0';
    sv_CUR(target) = static_cast<int32_t>(bytes);
  }
  // Fetched only now, because sv_reserve may have moved the buffer.
  auto* s = reinterpret_cast<unsigned char*>(sv_PV(target));
  const int64_t at = off / 8;
  if (width < 8) {
    const uint32_t mask = (1u << width) - 1u;
    const int shift = static_cast<int>(off % 8);
    // Clears the field, then sets it, leaving its neighbours alone. Off 12 and width 4 give at 1
    // and shift 4, so value 0x1A puts 0xA into the high half of byte 1.
    s[at] = static_cast<unsigned char>((s[at] & ~(mask << shift)) | ((value & mask) << shift));
  } else if (width == 8) {
    s[at] = static_cast<unsigned char>(value & 0xff);
  } else if (width == 16) {
    // Wider fields are stored high byte first, whatever the host's order: 0x1234 becomes 0x12,
    // 0x34.
    s[at] = static_cast<unsigned char>((value >> 8) & 0xff);
    s[at + 1] = static_cast<unsigned char>(value & 0xff);
  } else if (width == 32) {
    s[at] = static_cast<unsigned char>((value >> 24) & 0xff);
    s[at + 1] = static_cast<unsigned char>((value >> 16) & 0xff);
    s[at + 2] = static_cast<unsigned char>((value >> 8) & 0xff);
    s[at + 3] = static_cast<unsigned char>(value & 0xff);
  }
}
