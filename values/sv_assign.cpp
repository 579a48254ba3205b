// Scalar assignment: copying one value into another.
//
// The copy goes in two steps: the source's kind decides how the
// destination is raised (and settles plain integers, numbers, undefined
// values and globs at once); then the source's flags decide what is
// copied.
#include <cstring>

#include "compiler/op_tables.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "values/sv.h"
#include "values/sv_assign_glob.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// The value becomes undefined.
void forget_value(SV* sv) {
  // Flags alone mark the value as gone; a string buffer stays allocated, so a later copy_string
  // can reuse it.
  sv->FLAGS &= ~SV_FORGET_BITS;
  if (sv->FLAGS & OOK) sv_undo_offset(sv);
}

// Kinds are ordered, and a value is only ever raised here: a PVNV asked for at least PV keeps its
// kind.
void raise_to_at_least(SV* sv, uint32_t kind) {
  if (sv_kind(sv) < kind) sv_raise_type(sv, kind);
}

[[noreturn]] void bizarre_copy(SV* src) {
  const char* kind = sv_kind_name(src, false);
  if (TN_current_op)
    fatal_error("Bizarre copy of %s in %s", kind, TN_op_name_strings[TN_current_op->type]);
  fatal_error("Bizarre copy of %s", kind);
}

// The cached number and integer of src go along with its string or
// reference.
void copy_private_numbers(SV* dst, uint32_t sflags, SV* src) {
  // The private bits of src are enough for a copy, and dst must already be of a kind with room for
  // the number.
  if (sflags & pNOK) {
    dst->FLAGS |= SV_NUM_PAIR;
    sv_NV(dst) = sv_NV(src);
  }
  if (sflags & pIOK) {
    // The offset is undone before the integer field is written, the same order forget_value gives
    // the integer cases below.
    if (dst->FLAGS & OOK) sv_undo_offset(dst);
    dst->FLAGS |= SV_INT_PAIR;
    sv_IV(dst) = sv_IV(src);
  }
}

void copy_reference(SV* dst, SV* src, uint32_t sflags) {
  // Kinds below SVt_PV have no string buffer to free.
  if (sv_kind(dst) >= SVt_PV) sv_free_string_buffer(dst);
  forget_value(dst);
  SV* target = sv_RV(src);
  // dst takes its own count on the referent; a null referent is copied as null, with ROK still
  // set.
  if (target) ++target->REFCNT;
  sv_RV(dst) = target;
  dst->FLAGS |= ROK;
  copy_private_numbers(dst, sflags, src);
  if (sflags & OVERLOAD) dst->FLAGS |= OVERLOAD;
}

void copy_string(SV* dst, SV* src, uint32_t sflags) {
  // The buffer can change owner only if src is a temporary with a single holder, its string starts
  // at the front of the buffer (no OOK), and the buffer is its own (a nonzero LEN).
  if ((sflags & TEMP) && src->REFCNT == 1 && !(sflags & OOK) && sv_LEN(src) != 0) {
    // A temporary nothing else holds is about to go: its buffer changes
    // owner. The emptied temporary stays on the temporaries stack.
    sv_free_string_buffer(dst);
    dst->FLAGS &= ~SV_FORGET_BITS;
    dst->FLAGS |= SV_STR_PAIR;
    sv_PV(dst) = sv_PV(src);
    sv_LEN(dst) = sv_LEN(src);
    sv_CUR(dst) = sv_CUR(src);
    // TEMP is cleared on both values, so neither passes the test above again and a later copy from
    // either duplicates the bytes.
    dst->FLAGS &= ~TEMP;
    // src must let go of the pointer, or freeing it later would free the buffer dst now owns.
    src->FLAGS &= ~SV_FORGET_BITS;
    sv_PV(src) = nullptr;
    sv_LEN(src) = 0;
    sv_CUR(src) = 0;
    src->FLAGS &= ~TEMP;
  } else {
    const auto len = static_cast<size_t>(sv_CUR(src));
    // One byte more than the length is reserved for the terminator: "abc" has CUR 3, needs 4 bytes
    // and ends with pv[3] zero.
    char* pv = sv_reserve(dst, sv_checked_length(len, 1));
    if (len > 0) std::memmove(pv, sv_PV(src), len);
    sv_CUR(dst) = static_cast<int32_t>(len);
    pv[len] = '\0';
    dst->FLAGS &= ~SV_FORGET_BITS;
    dst->FLAGS |= SV_STR_PAIR;
  }
  // sflags was read before src was emptied, so the numbers still follow a string whose buffer was
  // taken over.
  copy_private_numbers(dst, sflags, src);
}

}  // namespace

void sv_assign_general(SV* dst, SV* src) {
  if (dst == src) return;
  // A true result from either shortcut means the assignment is complete.
  if (src && (sv_assign_stringless_number(dst, src) || sv_assign_fitting_string(dst, src))) return;
  if (dst->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(dst);
  if (!src) src = &TN_sv_undef;
  // A scalar that had become a glob copy turns back into a scalar holding an empty string; a real
  // glob stays one and is assigned through its record.
  if (sv_kind(dst) == SVt_PVGV && (dst->FLAGS & FAKE)) {
    sv_glob_to_plain(dst);
    sv_set_bytes(dst, "", 0);
  }
  // copy_reference sets this again when the source carries it.
  dst->FLAGS &= ~OVERLOAD;

  // Read only now, because the steps above can change the destination's kind.
  const uint32_t dtype = sv_kind(dst);
  uint32_t stype = sv_kind(src);
  bool undefined = false;

  // By the source's kind.
  switch (stype) {
    case SVt_NULL:
      undefined = true;
      break;
    case SVt_IV:
      if (!(src->FLAGS & IOK)) {
        undefined = true;
        break;
      }
      // The kind must gain an integer field without losing what it has: NV becomes PVNV, while RV
      // and PV become PVIV.
      switch (dtype) {
        case SVt_NULL: sv_raise_type(dst, SVt_IV); break;
        case SVt_NV: sv_raise_type(dst, SVt_PVNV); break;
        case SVt_RV:
        case SVt_PV: sv_raise_type(dst, SVt_PVIV); break;
        default: break;
      }
      forget_value(dst);
      dst->FLAGS |= SV_INT_PAIR;
      sv_IV(dst) = sv_IV(src);
      sv_apply_taint_rule(dst);
      return;
    case SVt_NV:
      if (!(src->FLAGS & NOK)) {
        undefined = true;
        break;
      }
      switch (dtype) {
        case SVt_NULL:
        case SVt_IV: sv_raise_type(dst, SVt_NV); break;
        case SVt_RV:
        case SVt_PV:
        case SVt_PVIV: sv_raise_type(dst, SVt_PVNV); break;
        default: break;
      }
      sv_NV(dst) = sv_NV(src);
      forget_value(dst);
      dst->FLAGS |= SV_NUM_PAIR;
      sv_apply_taint_rule(dst);
      return;
    case SVt_RV:
      if (dtype < SVt_RV) {
        sv_raise_type(dst, SVt_RV);
      } else if (dtype == SVt_PVGV && (src->FLAGS & ROK) && sv_RV(src) &&
                 sv_kind(sv_RV(src)) == SVt_PVGV) {
        // *glob = \*other: the referent is the glob to alias.
        SV* target = sv_RV(src);
        if (target == dst)
          sv_glob_mark_assigned(dst);
        else
          sv_glob_alias(dst, target);
        return;
      }
      break;
    case SVt_PV:
    case SVt_PVFM:
      raise_to_at_least(dst, SVt_PV);
      break;
    case SVt_PVIV:
    case SVt_PVNV:
      // Raising to the source's kind makes room for its cached numbers: a PV receiving from a PVIV
      // becomes PVIV before copy_private_numbers writes the integer.
      raise_to_at_least(dst, stype);
      break;
    case SVt_PVAV:
    case SVt_PVHV:
    case SVt_PVCV:
    case SVt_PVIO:
      // This does not return, so control cannot run on into the glob case.
      bizarre_copy(src);
    case SVt_PVGV:
      if (dtype <= SVt_PVGV) {
        sv_glob_alias(dst, src);
        return;
      }
      [[fallthrough]];
    default:
      if (src->FLAGS & GMG) {
        // Get magic may change the source's kind as well as its value, so the kind is read again
        // and a source that became a glob is aliased. The flags are read only after this.
        mg_run_get(src);
        if (sv_kind(src) != stype) {
          stype = sv_kind(src);
          if (stype == SVt_PVGV && dtype <= SVt_PVGV) {
            sv_glob_alias(dst, src);
            return;
          }
        }
      }
      raise_to_at_least(dst, stype == SVt_PVLV ? uint32_t{SVt_PVNV} : stype);
      break;
  }

  // An undefined value does not clear a glob; that case goes on to the flag tests.
  if (undefined && dtype != SVt_PVGV) {
    forget_value(dst);
    return;
  }

  // By the source's flags.
  const uint32_t sflags = src->FLAGS;
  // A reference is tested before a string, and a string before bare numbers, since copy_string and
  // copy_reference bring the cached numbers along themselves.
  if (sflags & ROK) {
    if (sv_kind(dst) == SVt_PVGV) {
      sv_glob_assign_slot(dst, src);
      return;
    }
    copy_reference(dst, src, sflags);
  } else if (sflags & pPOK) {
    copy_string(dst, src, sflags);
  } else if (sflags & pIOK) {
    forget_value(dst);
    dst->FLAGS |= SV_INT_PAIR;
    sv_IV(dst) = sv_IV(src);
  } else if (sflags & pNOK) {
    sv_NV(dst) = sv_NV(src);
    forget_value(dst);
    dst->FLAGS |= SV_NUM_PAIR;
    if (sflags & IOK) {
      dst->FLAGS |= SV_INT_PAIR;
      sv_IV(dst) = sv_IV(src);
    }
  } else if (sv_kind(dst) == SVt_PVGV) {
    if (TN_warnings_on) warn_message("Undefined value assigned to typeglob");
  } else {
    forget_value(dst);
  }
  sv_apply_taint_rule(dst);
}
