// Hooks of the substr (x) and vec (v) lvalues: TARG is the string,
// TARGOFF and TARGLEN the place in it (bytes for substr, bits for vec).
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/mg_kind.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

namespace {

// The string of the lvalue's target ("" with length 0 when it has none);
// false, with the lvalue made undefined, when there is no target.
bool target_text(SV* sv, const char** text, int32_t* len) {
  SV* target = sv_lv(sv)->TARG;
  if (!target) {
    sv_assign(sv, &TN_sv_undef);
    return false;
  }
  *len = 0;
  *text = sv_string_of(target, len);
  if (!*text) {
    *text = "";
    *len = 0;
  }
  return true;
}

}  // namespace

int32_t magic_substring_read(SV* sv, magic_record*) {
  const pvlv_body* lv = sv_lv(sv);
  const char* text = nullptr;
  int32_t len = 0;
  if (!target_text(sv, &text, &len)) return 0;
  int64_t offset = lv->TARGOFF;
  if (offset > len) offset = len;
  if (offset < 0) offset = 0;
  int64_t count = lv->TARGLEN;
  if (count > len - offset) count = len - offset;
  if (count < 0) count = 0;
  sv_set_bytes(sv, text + offset, static_cast<size_t>(count));
  return 0;
}

int32_t magic_substring_write(SV* sv, magic_record*) {
  pvlv_body* lv = sv_lv(sv);
  SV* target = lv->TARG;
  if (!target) return 0;
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  if (!text) len = 0;
  const size_t offset = lv->TARGOFF > 0 ? static_cast<size_t>(lv->TARGOFF) : 0;
  const size_t count = lv->TARGLEN > 0 ? static_cast<size_t>(lv->TARGLEN) : 0;
  sv_insert(target, offset, count, text ? text : "", static_cast<size_t>(len));
  return 0;
}

UV magic_bit_field_of(const unsigned char* s, int64_t len, int64_t offset, int32_t width) {
  if (offset < 0 || width <= 0) return 0;
  const int64_t b = offset / 8;
  if ((offset + width + 7) / 8 <= len) {
    if (width < 8) {
      return (static_cast<UV>(s[b]) >> (offset & 7)) & ((UV{1} << width) - 1u);
    }
    switch (width) {
      case 8: return s[b];
      case 16: return (static_cast<UV>(s[b]) << 8) | s[b + 1];
      case 32:
        return (static_cast<UV>(s[b]) << 24) | (static_cast<UV>(s[b + 1]) << 16) |
               (static_cast<UV>(s[b + 2]) << 8) | s[b + 3];
      default: return 0;
    }
  }
  // The field runs past the end: the bytes that exist, in the high places.
  if (width == 16) return b < len ? static_cast<UV>(s[b]) << 8 : 0;
  if (width == 32) {
    UV value = 0;
    for (int64_t i = 0; i < 4; ++i) {
      const UV byte = b + i < len ? s[b + i] : 0;
      value |= byte << (24 - 8 * i);
    }
    return value;
  }
  return 0;
}

int32_t magic_get_bit_field(SV* sv, magic_record*) {
  const pvlv_body* lv = sv_lv(sv);
  const char* text = nullptr;
  int32_t len = 0;
  if (!target_text(sv, &text, &len)) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  sv_set_unsigned(sv, magic_bit_field_of(bytes, len, lv->TARGOFF, lv->TARGLEN));
  return 0;
}

int32_t magic_set_bit_field(SV* sv, magic_record*) {
  do_vec_store(sv);
  return 0;
}

pvlv_body* magic_lvalue_over(SV* targ, char type, SV* target) {
  if (sv_kind(targ) < SVt_PVLV) {
    sv_raise_type(targ, SVt_PVLV);
    sv_attach_magic(targ, nullptr, type, nullptr, 0);
  }
  pvlv_body* lv = sv_lv(targ);
  lv->TYPE = type;
  if (lv->TARG != target) {
    SV* old = lv->TARG;
    ++target->REFCNT;
    lv->TARG = target;
    if (old) sv_release(old);
  }
  return lv;
}
