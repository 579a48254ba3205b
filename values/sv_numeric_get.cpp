// Reading a value as an integer, an unsigned integer or a number, with
// the result cached in the value where the value allows it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/debug.h"
#include "core/messages.h"
#include "core/numutil.h"
#include "values/locale_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {


// Provides three readers, for signed, unsigned and floating results, that try their sources in one
// fixed sequence: null, a public flag without get magic, magic, a reference, a read-only value,
// then a plain value. Only the plain path raises the kind and stores the result, so that the next
// read can leave at the fast test. The signed and unsigned readers share one integer slot and its
// flags; the number reader has its own slot and may fill it from that integer.
unsigned long trace_address(const SV* sv) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(sv));
}

// A number read as an integer: negative numbers clamp to the signed
// range, others to 4294967295 and keep their 32 bits.
IV number_to_integer(NV d) {
  // The test is false for NaN and -0.0, so both take the unsigned branch.
  return d < 0.0 ? double_to_iv(d) : static_cast<IV>(double_to_uv(d));
}

// A referent's address read as a number is exact; read as a 32-bit
// integer it is the number clamped like any other.
NV address_number(const SV* target) {
  return static_cast<NV>(reinterpret_cast<uintptr_t>(target));
}
UV address_unsigned(const SV* target) {
  const auto a = reinterpret_cast<uintptr_t>(target);
  return a > UINT32_MAX ? UINT32_MAX : static_cast<UV>(a);
}

SV* numify_overload(SV* sv) {
  if (!(sv->FLAGS & OVERLOAD)) return nullptr;
  return overload_call(sv, &TN_sv_undef, ovl_index::NUMBER, ovl::NO_RIGHT | ovl::UNARY);
}

void readonly_uninitialized() {
  if (TN_warnings_on) warn_message("Use of uninitialized value");
}

// The kind that can hold an integer next to what the value holds.
void raise_for_integer(SV* sv) {
  switch (sv_kind(sv)) {
    case SVt_NULL: sv_raise_type(sv, SVt_IV); break;
    case SVt_NV: sv_raise_type(sv, SVt_PVNV); break;
    case SVt_PV: sv_raise_type(sv, SVt_PVIV); break;
    default: break;
  }
}

// The flags are added, not replaced, so a string or number the value already holds stays valid
// beside the integer.
void cache_integer(SV* sv, IV iv) {
  sv_IV(sv) = iv;
  sv->FLAGS |= SV_INT_PAIR;
}

// The number of the value's string; warns when the string is not numeric
// and may_warn holds (the value has no valid integer).
NV string_number(SV* sv, bool may_warn) {
  if (TN_warnings_on && may_warn && sv_numeric_kind(sv) == 0) sv_warn_not_numeric(sv);
  numeric_locale_ensure_standard();
  return sv_decimal_atof(sv_PV(sv));
}

bool has_owned_string(const SV* sv) {
  // The flag is tested first, so the body is read as a pv_body only when a string is marked there;
  // a string with LEN 0 counts as absent.
  return (sv->FLAGS & pPOK) && sv_body_as<pv_body>(sv)->LEN != 0;
}

}  // namespace

IV sv_to_integer(SV* sv) {
  if (!sv) return 0;
  if ((sv->FLAGS & (IOK | GMG)) == IOK) return sv_IV(sv);
  if (sv->FLAGS & GMG) {
    mg_run_get(sv);
    // Results after magic are returned from the private flags and not cached here, so the next
    // read runs the hooks again.
    if (sv->FLAGS & pIOK) return sv_IV(sv);
    if (sv->FLAGS & pNOK) return number_to_integer(sv_NV(sv));
    if (has_owned_string(sv)) return sv_string_to_integer(sv);
    if (!(sv->FLAGS & ROK)) {
      sv_warn_uninitialized(sv);
      return 0;
    }
  }
  if (sv->FLAGS & ROK) {
    // The overload's result may be a string, a number or another reference, so without IOK it goes
    // through the whole conversion again.
    if (SV* r = numify_overload(sv)) return (r->FLAGS & IOK) ? sv_IV(r) : sv_to_integer(r);
    return static_cast<IV>(address_unsigned(sv_RV(sv)));
  }
  if (sv->FLAGS & READONLY) {
    if (sv->FLAGS & pNOK) return number_to_integer(sv_NV(sv));
    if (has_owned_string(sv)) return sv_string_to_integer(sv);
    if (sv->FLAGS & pIOK) return sv_IV(sv);
    readonly_uninitialized();
    return 0;
  }
  // The kind is raised before the sources are tested, so even an undefined value gets room for an
  // integer, though no flag marks one.
  raise_for_integer(sv);
  if (sv->FLAGS & pNOK) {
    const IV iv = number_to_integer(sv_NV(sv));
    // The offset is undone before the integer is stored: while OOK is set, sv_peek_text prints the
    // integer slot as the string's offset, and writing there first would lose it.
    if (sv->FLAGS & OOK) sv_undo_offset(sv);
    cache_integer(sv, iv);
  } else if (has_owned_string(sv)) {
    if (sv->FLAGS & OOK) sv_undo_offset(sv);
    cache_integer(sv, sv_string_to_integer(sv));
  } else {
    sv_warn_uninitialized(sv);
    return 0;
  }
  if (TN_debug_flags & dbg::c)
    std::fprintf(stderr, "0x%lx 2iv(%ld)\n", trace_address(sv), static_cast<long>(sv_IV(sv)));
  return sv_IV(sv);
}

UV sv_to_unsigned(SV* sv) {
  if (!sv) return 0;
  if ((sv->FLAGS & (IOK | GMG)) == IOK) return static_cast<UV>(sv_IV(sv));
  if (sv->FLAGS & GMG) {
    mg_run_get(sv);
    if (sv->FLAGS & pIOK) return static_cast<UV>(sv_IV(sv));
    if (sv->FLAGS & pNOK) return double_to_uv(sv_NV(sv));
    if (has_owned_string(sv)) return sv_string_to_unsigned(sv);
    if (!(sv->FLAGS & ROK)) {
      sv_warn_uninitialized(sv);
      return 0;
    }
  }
  if (sv->FLAGS & ROK) {
    if (SV* r = numify_overload(sv))
      return (r->FLAGS & IOK) ? static_cast<UV>(sv_IV(r)) : sv_to_unsigned(r);
    return address_unsigned(sv_RV(sv));
  }
  if (sv->FLAGS & READONLY) {
    if (sv->FLAGS & pNOK) return double_to_uv(sv_NV(sv));
    if (has_owned_string(sv)) return sv_string_to_unsigned(sv);
    if (sv->FLAGS & pIOK) return static_cast<UV>(sv_IV(sv));
    readonly_uninitialized();
    return 0;
  }
  raise_for_integer(sv);
  if (sv->FLAGS & pNOK) {
    const UV uv = double_to_uv(sv_NV(sv));
    if (sv->FLAGS & OOK) sv_undo_offset(sv);
    // The unsigned result keeps its bits in the signed slot, so the two integer readers reuse each
    // other's result: with 32 bits, a cached 4294967295 is read by sv_to_integer as -1.
    cache_integer(sv, static_cast<IV>(uv));
  } else if (has_owned_string(sv)) {
    if (sv->FLAGS & OOK) sv_undo_offset(sv);
    cache_integer(sv, static_cast<IV>(sv_string_to_unsigned(sv)));
  } else {
    sv_warn_uninitialized(sv);
    return 0;
  }
  const auto uv = static_cast<UV>(sv_IV(sv));
  if (TN_debug_flags & dbg::c)
    std::fprintf(stderr, "0x%lx 2uv(%lu)\n", trace_address(sv), static_cast<unsigned long>(uv));
  return uv;
}

NV sv_to_number(SV* sv) {
  if (!sv) return 0.0;
  if ((sv->FLAGS & (NOK | GMG)) == NOK) return sv_NV(sv);
  if (sv->FLAGS & GMG) {
    mg_run_get(sv);
    if (sv->FLAGS & pNOK) return sv_NV(sv);
    if (has_owned_string(sv)) return string_number(sv, !(sv->FLAGS & pIOK));
    if (sv->FLAGS & pIOK) return sv_IV(sv);
    if (!(sv->FLAGS & ROK)) {
      sv_warn_uninitialized(sv);
      return 0.0;
    }
  }
  if (sv->FLAGS & ROK) {
    if (SV* r = numify_overload(sv)) return (r->FLAGS & NOK) ? sv_NV(r) : sv_to_number(r);
    return address_number(sv_RV(sv));
  }
  if (sv->FLAGS & READONLY) {
    if (has_owned_string(sv)) return string_number(sv, !(sv->FLAGS & pIOK));
    if (sv->FLAGS & pIOK) return sv_IV(sv);
    // A number marked only by the private flag is the last choice; a public one without magic
    // returned at the top.
    if (sv->FLAGS & pNOK) return sv_NV(sv);
    readonly_uninitialized();
    return 0.0;
  }
  switch (sv_kind(sv)) {
    case SVt_NULL:
    case SVt_IV:
      sv_raise_type(sv, SVt_NV);
      if (TN_debug_flags & dbg::c) {
        numeric_locale_ensure_standard();
        std::fprintf(stderr, "0x%lx num(%g)\n", trace_address(sv), sv_NV(sv));
      }
      break;
    case SVt_RV:
    case SVt_PV:
    case SVt_PVIV: sv_raise_type(sv, SVt_PVNV); break;
    default: break;
  }
  // A cached integer stands for the number unless it was cut from a
  // numeric string with a fraction.
  const uint32_t f = sv->FLAGS;
  // A string "3.7" with a cached 3 has a point and is numeric, so the string is read again and
  // gives 3.7; "12" with a cached 12 has no point, so the integer is used. Text with a point that
  // sv_numeric_kind rejects keeps the integer too. The pPOK test keeps memchr away from values
  // without a string.
  const bool use_integer =
      (f & pIOK) && !((f & pPOK) && std::memchr(sv_PV(sv), '.', static_cast<size_t>(sv_CUR(sv))) &&
                      sv_numeric_kind(sv) != 0);
  NV nv;
  if (use_integer) {
    nv = sv_IV(sv);
  } else if (has_owned_string(sv)) {
    nv = string_number(sv, !(f & pIOK));
  } else {
    sv_warn_uninitialized(sv);
    return 0.0;
  }
  sv_NV(sv) = nv;
  sv->FLAGS |= SV_NUM_PAIR;
  if (TN_debug_flags & dbg::c) {
    numeric_locale_ensure_standard();
    std::fprintf(stderr, "0x%lx 2nv(%g)\n", trace_address(sv), nv);
  }
  return nv;
}
