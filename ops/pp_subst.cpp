// The substitution operator s///: the target's buffer is edited in place
// when the replacement is a known string no longer than any match, a new
// string is built in one loop when the replacement is known, and a
// computed replacement hands over to its own ops through a SUBST entry.
#include <cstring>

#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_regex.h"
#include "values/gv.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Keeps only the string form, runs set magic and applies taint: the end of
// every substitution that changed the target.
OP* subst_finish(SV* target, bool tainted, int32_t save_floor) {
  target->FLAGS &= ~SV_FORGET_BITS;
  target->FLAGS |= POK | pPOK;
  if (tainted) TN_expr_tainted = true;
  pp_set_magic(target);
  if (TN_taint_mode && TN_expr_tainted) sv_mark_tainted(target);
  // Comes last: it unwinds the save stack to the level pp_subst recorded on entry, so whatever the
  // match saved stays in force while set magic runs.
  leave_scope(save_floor);
  return TN_current_op->next;
}

// The stack may move when it grows, so the pointer argstack_room returns is the one used and
// stored.
void push_result(SV* sv) {
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = sv;
  TN_argstack_top = top;
}

// A pointer of a match moved from the pattern's subject bounds to base.
char* in_subject(const regexp* rx, char* p, char* base) {
  // The matcher may report positions in its own copy of the subject. Only the distance from the
  // start carries over: 3 bytes into the copy becomes base + 3.
  return rx->subject_begin == base ? p : base + (p - rx->subject_begin);
}

}  // namespace

// Leaves one result on the stack: the no value without a match, yes for a single in-place edit,
// otherwise the number of replacements. Paths that finish here unwind to save_floor; the computed
// form stores the floor in its context entry instead.
OP* pp_subst(OP* op) {
  auto* pm = static_cast<PMOP*>(op);
  const int32_t save_floor = TN_save_top;
  SV** top = TN_argstack_top;
  // A known replacement lies above the target, so it is popped first. Without STACKED the target
  // is the underscore glob's scalar, which took no stack slot, hence the room made for the result.
  SV* dstr = (pm->pmflags & pmf::CONST) ? *top-- : nullptr;
  SV* target;
  if (pm->flags & opf::STACKED) {
    target = *top--;
  } else {
    top = argstack_room(top, 1);
    target = sv_gv(TN_underscore_glob)->GP->SV;
  }
  const uint32_t kind = sv_kind(target);
  // Kinds above SVt_PVLV cannot be edited as strings, except a glob marked FAKE.
  if ((target->FLAGS & READONLY) ||
      (kind > SVt_PVLV && !(kind == SVt_PVGV && (target->FLAGS & FAKE))))
    fatal_error(PP_READONLY_MESSAGE);
  // Stored before the target is read, since reading can run get magic that uses the stack.
  TN_argstack_top = top;

  int32_t len = 0;
  char* s = sv_string_of(target, &len);
  // The target has no string of its own to edit yet. The conversion waits until a match is found,
  // so a failed match does not force it.
  bool force = !(target->FLAGS & pPOK) || sv_kind(target) == SVt_PVGV;
  const bool tainted = (pm->pmrunflags & pmr::TAINTED) ||
                       (TN_expr_tainted && (pm->pmflags & pmf::RETAINT));
  // Cleared only after tainted has taken its value; the paths that change the target set it again
  // from there.
  TN_expr_tainted = false;
  const bool once = !(pm->pmflags & pmf::GLOBAL);

  for (;;) {  // restarted once a number or a glob has been made a string
    if (!s || !pm->pmrx) return die_unwind("panic: do_subst");
    char* strend = s + len;
    // A cap on rounds, so that a match that never advances ends in an error. A 3-byte string
    // allows 16; the sum is made in 64 bits and cut to INT32_MAX for very long strings.
    const int64_t max_wide = int64_t{len} * 2 + 10;
    const auto maxiters = static_cast<int32_t>(max_wide > INT32_MAX ? INT32_MAX : max_wide);
    PMOP* use = pm;
    regexp* rx = pm->pmrx;
    // An empty pattern stands for the last one that matched. Its regexp and multiline flag are
    // used, while GLOBAL and the replacement still come from pm.
    if (rx->precomp_len == 0 && TN_current_match && TN_current_match->pmrx) {
      use = TN_current_match;
      rx = use->pmrx;
    }
    SV* check = pp_regex_check_string(rx);
    SV* studied = pp_regex_studied_target(target, check);
    // Groups and match variables must still show the old text after the target has been changed,
    // so the matcher is asked for a copy of the subject.
    const uint32_t copy = (rx->group_count > 0 || TN_match_vars_seen) ? exf::COPY_SUBJECT : 0;
    pp_regex_apply_multiline(use->pmflags);
    char* orig = s;

    // The check string, always from the start of the string.
    if (check) {
      substr_info* si = rx->substr_info;
      bool absent = false;
      if (!(rx->rx_flags & rxf::NOSCAN)) {
        char* found;
        if (studied) {
          int32_t pos = -1;
          // A negative entry means the check's RARE byte is not in the studied string, so there is
          // nothing to search for.
          found = TN_study_first[sv_bm(check)->RARE] < 0
                      ? nullptr
                      : study_search(target, check, si->check_from, 0, &pos, false);
        } else {
          found = si->check_from > len ? nullptr : bm_search(s + si->check_from, strend, check);
        }
        if (!found) {
          absent = true;
        } else if (found - s > si->check_to) {
          pp_regex_useful_up(check);
          // The check string starts at most check_to bytes into a match, so no match can begin
          // earlier than this. Found at offset 10 with check_to 3, matching starts at offset 7.
          s = found - si->check_to;
        }
      } else if (!TN_multiline_match) {
        // Here the check string can stand at one place only, check_from, so it is compared there
        // rather than searched for. The first test of the condition keeps len - check_from from
        // going negative in the second.
        const int32_t clen = sv_CUR(check);
        if (si->check_from > len || clen > len - si->check_from) {
          absent = true;
        } else {
          const char* at = s + si->check_from;
          absent = (clen > 0 && at[0] != sv_PV(check)[0]) ||
                   (clen > 1 && std::memcmp(at, sv_PV(check), static_cast<size_t>(clen)) != 0);
        }
      }
      if (absent) {
        pp_regex_useful_up(check);
        break;
      }
      pp_regex_useful_down(rx);
    }

    int32_t clen = 0;
    char* c = nullptr;
    if (dstr) {
      c = sv_string_of(dstr, &clen);
      if (c && dstr == target && clen > 0) {
        // The replacement is the target itself: keep its bytes apart.
        SV* keep = sv_make_temp(sv_new_bytes(c, static_cast<size_t>(clen)));
        c = sv_PV(keep);
      }
    }

    // In place: the write position never overtakes the read position.
    if (c && clen <= rx->minlen && (once || !copy) && !(rx->rx_flags & rxf::HAS_LOOKBEHIND) &&
        sv_LEN(target) != 0 && !force) {
      // As clen is at most minlen, each replacement fits in the bytes it replaces. With GLOBAL,
      // later rounds read a buffer already partly rewritten, which is why a needed subject copy or
      // a lookbehind rules this route out.
      TN_argstack_top = top;
      if (!TN_regex_exec_hook(rx, s, strend, orig, 0, studied, nullptr, copy)) break;
      TN_current_match = use;
      target->FLAGS &= ~SCREAM;
      if (once) {
        char* m = in_subject(rx, rx->group_start[0], orig);
        char* d = in_subject(rx, rx->group_end[0], orig);
        const ptrdiff_t i = m - orig;
        // Moves the shorter side. In "abcdefgh", replacing "fg" by "X" pulls the one-byte tail
        // left. Replacing "bc" shifts "a" right by one, writes X after it and drops one byte from
        // the front, giving "aXdefgh" with the tail untouched.
        if (strend - d < i) {
          std::memmove(m, c, static_cast<size_t>(clen));
          char* p = m + clen;
          const ptrdiff_t tail = strend - d;
          std::memmove(p, d, static_cast<size_t>(tail));
          p += tail;
          *p = '\0';
          sv_CUR(target) = static_cast<int32_t>(p - orig);
        } else {
          char* new_start = d - clen - i;
          if (i > 0) std::memmove(new_start, orig, static_cast<size_t>(i));
          if (clen > 0) std::memmove(d - clen, c, static_cast<size_t>(clen));
          sv_drop_front(target, new_start);
        }
        if (tainted) TN_expr_tainted = true;
        push_result(&TN_sv_yes);
        return subst_finish(target, tainted, save_floor);
      }
      // d writes and s reads. Both start at s, so bytes the check string skipped stay where they
      // are. For "aXXbXXc" with XX replaced by "-", d ends at 4 with one byte left over: "a-b-c",
      // length 5, count 2.
      char* d = s;
      int32_t iters = 0;
      char* m;
      do {
        if (iters++ > maxiters) return die_unwind("Substitution loop");
        m = rx->group_start[0];
        const ptrdiff_t i = m - s;
        if (s != d && i > 0) std::memmove(d, s, static_cast<size_t>(i));
        d += i;
        if (clen > 0) std::memmove(d, c, static_cast<size_t>(clen));
        d += clen;
        // After an empty match s equals m, and the next run gets 1 instead of 0 so that it does
        // not stop at the same empty match again.
        s = rx->group_end[0];
      } while (TN_regex_exec_hook(rx, s, strend, orig, s == m ? 1 : 0, nullptr, nullptr, 0));
      if (s != d) {
        const ptrdiff_t rest = strend - s;
        sv_CUR(target) = static_cast<int32_t>((d - sv_PV(target)) + rest);
        // The extra byte carries the terminating NUL along.
        std::memmove(d, s, static_cast<size_t>(rest) + 1);
      }
      if (tainted) TN_expr_tainted = true;
      push_result(sv_make_temp(sv_new_integer(iters)));
      return subst_finish(target, tainted, save_floor);
    }

    // A computed replacement runs script code between the matches, which
    // may change the target: the matches work on a private copy.
    const uint32_t exec_copy = c ? copy : exf::COPY_SUBJECT;
    TN_argstack_top = top;
    if (!TN_regex_exec_hook(rx, s, strend, orig, 0, studied, nullptr, exec_copy)) break;
    if (force) {
      // The match was only a proof that the conversion is needed. Converting can replace the
      // buffer, so s, strend and the match positions are stale and the whole round starts again,
      // this time with force off and the in-place route open.
      force = false;
      if (!((target->FLAGS & POK) && !(target->FLAGS & (READONLY | ROK))))
        s = sv_force_string(target, &len);
      else
        s = sv_string_of(target, &len);
      top = TN_argstack_top;
      continue;
    }
    SV* fresh = sv_create(static_cast<size_t>(len));
    // The check string may have moved s forward; the bytes before it are copied here, as the loop
    // below starts at s.
    sv_set_bytes(fresh, orig, static_cast<size_t>(s - orig));
    TN_current_match = use;

    if (!c) {
      // The entry takes over all the loop's state, with the half-built string and the save floor,
      // and control goes to the replacement's ops instead of the next op. The pattern's match
      // state is saved too, since those ops may run matches of their own.
      context_entry* cx = context_entry_push();
      cx->type = CXT_SUBST;
      subst_context& sc = cx->subst;
      sc.iterations = 0;
      sc.max_iterations = maxiters;
      sc.copy_flag = static_cast<int32_t>(exec_copy);
      sc.save_floor = save_floor;
      sc.once = once ? 1 : 0;
      sc.tainted = tainted ? 1 : 0;
      sc.base = orig;
      sc.new_string = fresh;
      sc.target = target;
      sc.position = s;
      sc.match_start = orig;
      sc.end = strend;
      sc.saved_state = nullptr;
      sc.pattern = rx;
      subst_state_save(&sc.saved_state, rx);
      return pm->pmreplroot;
    }

    int32_t iters = 0;
    for (;;) {
      if (iters++ > maxiters) {
        // The new string is not a temporary, so this exit must release it by hand.
        sv_release(fresh);
        return die_unwind("Substitution loop");
      }
      // Once the matcher works on its own copy, the group pointers lie there. s and strend are
      // moved over first, because both are measured from the old orig.
      char* copy_at = rx->subject_copy;
      if (copy_at && copy_at != orig && rx->subject_begin == copy_at) {
        s = copy_at + (s - orig);
        strend = copy_at + (strend - orig);
        orig = copy_at;
      }
      char* m = rx->group_start[0];
      sv_append_bytes(fresh, s, static_cast<size_t>(m - s));
      s = rx->group_end[0];
      if (clen > 0) sv_append_bytes(fresh, c, static_cast<size_t>(clen));
      if (once) break;
      if (!TN_regex_exec_hook(rx, s, strend, orig, s == m ? 1 : 0, nullptr, nullptr, copy)) break;
    }
    // The text after the last match is added before the swap, which gives the target the finished
    // string.
    sv_append_bytes(fresh, s, static_cast<size_t>(strend - s));
    subst_swap_into_target(target, fresh);
    if (tainted) TN_expr_tainted = true;
    push_result(sv_make_temp(sv_new_integer(iters)));
    return subst_finish(target, tainted, save_floor);
  }

  // No match.
  push_result(&TN_sv_no);
  leave_scope(save_floor);
  return pm->next;
}
