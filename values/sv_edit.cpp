// In-place edits of a value: cutting the front of its string, replacing a
// substring, and taking over another value's body.
#include <cstring>

#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

void sv_drop_front(SV* sv, const char* new_start) {
  if (!new_start || !(sv->FLAGS & pPOK)) return;
  if (sv->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(sv);
  if (sv_kind(sv) < SVt_PVIV) sv_raise_type(sv, SVt_PVIV);
  ptrdiff_t d = new_start - sv_PV(sv);
  TN_ASSERT(d >= 0 && d <= sv_CUR(sv));
  if (sv_LEN(sv) == 0) {
    // A string the value does not own is copied first: the cut makes the
    // value responsible for the whole buffer.
    const auto cur = static_cast<size_t>(sv_CUR(sv));
    char* copy = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(cur + 1)));
    std::memcpy(copy, sv_PV(sv), cur);
    copy[cur] = '\0';
    sv_PV(sv) = copy;
    sv_LEN(sv) = static_cast<int32_t>(cur + 1);
  }
  if (!(sv->FLAGS & OOK)) {
    sv_IV(sv) = 0;
    sv->FLAGS |= OOK;
  }
  sv->FLAGS &= ~(IOK | NOK | pIOK | pNOK);
  const auto delta = static_cast<int32_t>(d);
  sv_LEN(sv) -= delta;
  sv_CUR(sv) -= delta;
  sv_PV(sv) += delta;
  sv_IV(sv) += delta;
}

namespace {

// memmove that accepts a null source for no bytes.
void move_bytes(char* to, const char* from, size_t n) {
  if (n > 0) std::memmove(to, from, n);
}

// True when p lies in the buffer the value owns (offset part included).
bool in_own_buffer(SV* sv, const char* p) {
  if (sv_LEN(sv) == 0 || !sv_PV(sv)) return false;
  const char* start = sv_PV(sv) - ((sv->FLAGS & OOK) ? sv_IV(sv) : 0);
  const char* end = sv_PV(sv) + sv_LEN(sv);
  return p >= start && p < end;
}

// The tail from end moves up behind the count new bytes at offset.
void shorten_from_the_end(SV* sv, size_t offset, size_t end, const char* bytes, size_t count) {
  char* pv = sv_PV(sv);
  const size_t tail = static_cast<size_t>(sv_CUR(sv)) - end;
  move_bytes(pv + offset, bytes, count);
  move_bytes(pv + offset + count, pv + end, tail);
  const size_t cur = offset + count + tail;
  pv[cur] = '\0';
  sv_CUR(sv) = static_cast<int32_t>(cur);
}

// The front is cut by the bytes removed and the head moves forward to
// meet the tail; the tail stays where it is.
void shorten_from_the_front(SV* sv, size_t offset, size_t removed, const char* bytes,
                            size_t count) {
  sv_drop_front(sv, sv_PV(sv) + removed);
  char* pv = sv_PV(sv);
  move_bytes(pv, pv - removed, offset);
  move_bytes(pv + offset, bytes, count);
}

}  // namespace

void sv_insert(SV* sv, size_t offset, size_t len, const char* bytes, size_t count) {
  if (!sv) fatal_error("Can't modify non-existent substring");
  sv_plain_string(sv);
  const size_t end = sv_checked_length(offset, len);
  const auto cur = static_cast<size_t>(sv_CUR(sv));
  if (end > cur) {
    char* pv = sv_reserve(sv, sv_checked_length(end, 1));
    std::memset(pv + cur, 0, end - cur + 1);
    sv_CUR(sv) = static_cast<int32_t>(end);
  }
  sv_apply_taint_rule(sv);

  // New bytes taken from the value's own buffer would move with it.
  char* copy = nullptr;
  if (count != len && count > 0 && in_own_buffer(sv, bytes)) {
    copy = dup_string_len(bytes, static_cast<ptrdiff_t>(count));
    bytes = copy;
  }

  if (count > len) {
    const size_t grow = count - len;
    const auto old_cur = static_cast<size_t>(sv_CUR(sv));
    char* pv = sv_reserve(sv, sv_checked_length(sv_checked_length(old_cur, grow), 1));
    std::memmove(pv + end + grow, pv + end, old_cur - end + 1);
    std::memmove(pv + offset, bytes, count);
    sv_CUR(sv) = static_cast<int32_t>(old_cur + grow);
  } else if (count < len) {
    if (end > static_cast<size_t>(sv_CUR(sv))) {
      guarded_free(copy);
      fatal_error("panic: sv_insert");
    }
    const size_t tail = static_cast<size_t>(sv_CUR(sv)) - end;
    if (offset > tail)
      shorten_from_the_end(sv, offset, end, bytes, count);
    else
      shorten_from_the_front(sv, offset, len - count, bytes, count);
  } else {
    move_bytes(sv_PV(sv) + offset, bytes, count);
  }
  guarded_free(copy);
  if (sv->FLAGS & SMG) mg_run_set(sv);
}

void sv_replace(SV* sv, SV* donor) {
  const uint32_t refcnt = sv->REFCNT;
  if (sv->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(sv);
  if (donor->REFCNT != 1) warn_message("Reference miscount in sv_replace()");
  if (sv_magical(sv)) {
    if (sv_magical(donor))
      mg_release_all(donor);
    else
      sv_raise_type(donor, SVt_PVMG);
    sv_MAGIC(donor) = sv_MAGIC(sv);
    donor->FLAGS = (donor->FLAGS & ~SV_MAGICAL_BITS) | (sv->FLAGS & SV_MAGICAL_BITS);
    sv->FLAGS &= ~SV_MAGICAL_BITS;
    sv_MAGIC(sv) = nullptr;
  }
  sv->REFCNT = 0;
  sv_clear_body(sv);
  TN_ASSERT(sv->REFCNT == 0);
  sv->body = donor->body;
  sv->REFCNT = donor->REFCNT;
  sv->FLAGS = donor->FLAGS;
  sv->REFCNT = refcnt;
  // The donor's head goes back to the free list, with no count left on it.
  donor->REFCNT = 0;
  if (TN_debug_flags & dbg::D) {
    sv_head_free(donor);
  } else {
    donor->body = TN_sv_free_heads;
    donor->FLAGS = SV_FREE_KIND;
    TN_sv_free_heads = donor;
    --TN_live_sv_count;
  }
}
