// The one-line description of a value used by debug traces.
#include <cstdint>
#include <string>

#include "core/fmt_args.h"
#include "values/locale_hooks.h"
#include "values/sv.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Builds a short text for a value by following its references, one loop pass for each, in
// describe, which appends to one string and counts the brackets it opens. sv_peek_text closes
// those brackets, copies the text into a new temporary and leaves its length in TN_scratch_len.
// The returned pointer leads into that temporary, and the next call overwrites the length.
int32_t TN_scratch_len = 0;

namespace {

// Needs at least one argument after fmt, as an empty pack would give an array of no elements.
template <class... A>
void format_text_into(std::string& out, const char* fmt, A&&... a) {
  const fmt_arg args[] = {fmt_arg(a)...};
  format_native(out, fmt, args, sizeof...(A));
}

constexpr uint32_t IMMORTAL_TAINT_BITS = OBJECT | GMG | SMG | RMG | ROK | OOK;
constexpr uint32_t BOOLEAN_BITS = NOK | POK | READONLY | pNOK | pPOK;

// The address is compared first, so a pointer that matches is never followed to read its kind.
bool is_wild(const SV* sv) {
  const auto addr = reinterpret_cast<uintptr_t>(sv);
  // The poison patterns of a scribbled-over head.
  return addr == 0x55555555u || addr == static_cast<uintptr_t>(0x5555555555555555ull) ||
         sv_kind(sv) == 0x55;
}

// True when an immortal still holds exactly what it was made with.
bool undef_untouched(const SV* sv) {
  return (sv->FLAGS & READONLY) &&
         !(sv->FLAGS & (OBJECT | GMG | SMG | RMG | IOK | NOK | POK | ROK | OOK | pIOK | pNOK | pPOK));
}

bool boolean_untouched(SV* sv, bool yes) {
  // A cached integer is not among the tested bits, so it does not count as a change. The kind is
  // checked before the string and number fields are read.
  if ((sv->FLAGS & IMMORTAL_TAINT_BITS) || (sv->FLAGS & BOOLEAN_BITS) != BOOLEAN_BITS ||
      sv_kind(sv) < SVt_PVNV)
    return false;
  if (yes) return sv_CUR(sv) == 1 && sv_PV(sv) && sv_PV(sv)[0] == '1' && sv_NV(sv) == 1.0;
  return sv_CUR(sv) == 0 && sv_NV(sv) == 0.0;
}

const char* kind_word(uint32_t kind) {
  // The words stand in the order of the SVt_ values, so a new kind needs its word at the same
  // index.
  static const char* const words[] = {"UNDEF", "IV", "NV", "RV", "PV", "PVIV", "PVNV", "PVMG",
                                      "BM", "PVLV", "AV", "HV", "CV", "GV", "FM", "IO"};
  return kind <= SVt_PVIO ? words[kind] : "FREED";
}

// Appends the description of sv and of what it refers to.
void describe(std::string& t, SV* sv, int& open_parens) {
  for (;;) {
    if (!sv) {
      t += "VOID";
      return;
    }
    if (is_wild(sv)) {
      t += "WILD";
      return;
    }
    if (sv == &TN_sv_undef) {
      t += "SV_UNDEF";
      if (undef_untouched(sv)) return;
      t += ':';
    } else if (sv == &TN_sv_no || sv == &TN_sv_yes) {
      const bool yes = sv == &TN_sv_yes;
      t += yes ? "SV_YES" : "SV_NO";
      if (boolean_untouched(sv, yes)) return;
      t += ':';
    } else if (sv->REFCNT == 0) {
      t += '(';
      ++open_parens;
    }

    if (sv->FLAGS & ROK) {
      t += '\\';
      // This ends long and circular chains. With no open brackets, the eleventh backslash makes 11
      // > 10, and the text is cut to three backslashes and "...".
      if (t.size() + static_cast<size_t>(open_parens) > 10) {
        t.resize(static_cast<size_t>(open_parens) + 3);
        t += "...";
        return;
      }
      sv = sv_RV(sv);
      continue;
    }

    const uint32_t kind = sv_kind(sv);
    if (kind == SVt_NULL) {
      t += "UNDEF";
      return;
    }
    if (kind == SVt_PVCV) {
      ::GV* gv = sv_cv(sv)->GV;
      const char* name = gv ? sv_gv(gv)->NAME : nullptr;
      format_text_into(t, "CV(%s)", name ? name : "");
      return;
    }
    t += kind_word(kind);
    if (kind > SVt_PVIO) return;

    if (sv->FLAGS & pPOK) {
      if (!sv_PV(sv)) t += "(null)";
      if (sv->FLAGS & OOK)
        format_text_into(t, "(%ld+\"%.127s\")", sv_IV(sv), sv_PV(sv));
      else
        format_text_into(t, "(\"%.127s\")", sv_PV(sv));
    } else if (sv->FLAGS & pNOK) {
      numeric_locale_ensure_standard();
      format_text_into(t, "(%g)", sv_NV(sv));
    } else if (sv->FLAGS & pIOK) {
      format_text_into(t, "(%ld)", sv_IV(sv));
    } else {
      t += "()";
    }
    return;
  }
}

}  // namespace

const char* sv_peek_text(SV* sv) {
  std::string t;
  int open_parens = 0;
  describe(t, sv, open_parens);
  t.append(static_cast<size_t>(open_parens), ')');
  SV* text = sv_new_temp();
  sv_set_bytes(text, t.data(), t.size());
  TN_scratch_len = sv_CUR(text);
  return sv_PV(text);
}
