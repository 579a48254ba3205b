// The match operator m// in all its forms: scalar and list context, once
// or with g (resuming at the target's stored position), ?...? and the empty
// pattern standing for the last successful one. The check string is tried
// here before the executor is called.
#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_ctl.h"
#include "ops/pp_regex.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The target's match-position record, or null.
magic_record* match_pos_record(SV* target) {
  // The kind is tested first, so sv_MAGIC is read only on a target of SVt_PVMG or above; null
  // means no position was ever stored.
  if (sv_kind(target) < SVt_PVMG || !sv_MAGIC(target)) return nullptr;
  return mg_lookup(target, 'g');
}

// Pushes one value per group 1..n (or the whole match when want_whole).
SV** push_groups(SV** top, regexp* rx, bool want_whole) {
  const uint32_t first = want_whole ? 0 : 1;
  const uint32_t last = want_whole ? 0 : rx->group_count;
  // With three groups this is 3 - 1 + 1 = 3. With none the unsigned difference wraps and the added
  // 1 brings it back to 0, so nothing is pushed.
  const auto n = static_cast<int32_t>(last - first + 1);
  top = argstack_room(top, n);
  for (uint32_t p = first; p <= last; ++p) {
    SV* sv = sv_new_temp();
    char* s = rx->group_start[p];
    char* e = rx->group_end[p];
    // A group that took no part in the match has null bounds. Its fresh temporary is still pushed,
    // so that later groups keep their places in the list.
    if (s && e) sv_set_bytes(sv, s, static_cast<size_t>(e - s));
    *++top = sv;
  }
  return top;
}

}  // namespace

OP* pp_match(OP* op) {
  auto* pm = static_cast<PMOP*>(op);
  OP* const next = pm->next;
  int32_t want = pp_want_of_flags(pm->flags);
  if (want < 0) want = context_want_no_void();
  const bool list = want == CXW_LIST;
  // Taken before anything below can add saves; each exit that gets past the early tests unwinds to
  // it.
  const int32_t save_floor = TN_save_top;

  SV** top = TN_argstack_top;
  SV* target;
  if (pm->flags & opf::STACKED) {
    target = *top--;
  } else {
    top = argstack_room(top, 1);
    target = sv_gv(TN_underscore_glob)->GP->SV;
  }
  TN_argstack_top = top;

  int32_t len = 0;
  char* strbeg = sv_string_of(target, &len);
  if (!strbeg) return die_unwind("panic: do_match");
  char* strend = strbeg + len;

  // Worked out before the flag is cleared on the next statement, since it depends on the old
  // value.
  const bool tainted = (pm->pmrunflags & pmr::TAINTED) ||
                       (TN_expr_tainted && (pm->pmflags & pmf::RETAINT));
  TN_expr_tainted = false;

  PMOP* use = pm;
  regexp* rx = pm->pmrx;
  bool global = false;
  int32_t minend = 0;
  bool update_minend = true;
  uint32_t copy = 0;
  SV* check = nullptr;
  SV* studied = nullptr;
  char* t = nullptr;
  char* s = nullptr;
  char* found = nullptr;
  int matched;

  if (pm->pmrunflags & pmr::USED) goto failed_early;
  if (!rx) return die_unwind("panic: do_match");
  // From here on the flags come from use, so an empty pattern also takes over the g and once
  // behaviour of the match it stands for.
  if (rx->precomp_len == 0 && TN_current_match && TN_current_match->pmrx) {
    use = TN_current_match;
    rx = use->pmrx;
  }
  if (rx->minlen > len) goto failed_early;

  check = pp_regex_check_string(rx);
  studied = pp_regex_studied_target(target, check);
  global = (use->pmflags & pmf::GLOBAL) != 0;
  if (global) {
    // A null start tells the loop that there is no earlier match to resume from.
    rx->group_start[0] = nullptr;
    if (magic_record* mg = match_pos_record(target); mg && mg->LEN >= 0) {
      if (mg->LEN > len) goto nope;
      // A stored position of 3 makes both bounds strbeg + 3, so the first pass starts there. Equal
      // bounds look like an empty match, so update_minend is cleared to keep the minend chosen
      // here from the stored flag.
      rx->group_start[0] = rx->group_end[0] = strbeg + mg->LEN;
      minend = (mg->FLAGS & mgf::DIR_TAINTED) ? 1 : 0;
      update_minend = false;
    }
  }
  // The copy keeps group bounds valid after the target changes. A list match needs none for its
  // own results, because push_groups copies each value at once.
  if (TN_match_vars_seen || (!list && !global && rx->group_count > 0)) copy = exf::COPY_SUBJECT;
  pp_regex_apply_multiline(use->pmflags);

  s = strbeg;
  for (;;) {
    // t keeps the start of this pass, while s may move forward to where the check string allows a
    // match to begin.
    t = s;
    if (global && rx->group_start[0]) {
      t = s = rx->group_end[0];
      // s can lie beyond strend: an empty match at the very end had its end bumped by one, and
      // this test is what then stops the list loop.
      if (s > strend || rx->minlen > strend - s) goto nope;
      if (update_minend) minend = rx->group_start[0] == rx->group_end[0] ? 1 : 0;
    }
    update_minend = true;
    // Study tables describe the target's own buffer only.
    SV* pass_studied = (studied && strbeg == sv_PV(target)) ? studied : nullptr;

    if (check) {
      substr_info* si = rx->substr_info;
      if (!(rx->rx_flags & rxf::NOSCAN)) {
        if (pass_studied) {
          // A negative entry settles the failure without any search.
          if (TN_study_first[sv_bm(check)->RARE] < 0) {
            found = nullptr;
          } else {
            int32_t pos = -1;
            found = study_search(target, check, static_cast<int32_t>(s - strbeg) + si->check_from,
                                 0, &pos, false);
          }
        } else {
          found = si->check_from > strend - s ? nullptr
                                              : bm_search(s + si->check_from, strend, check);
        }
        if (!found) goto nope;
        if ((rx->rx_flags & rxf::ISALL) && !TN_match_vars_seen &&
            (!pass_studied || !(check->FLAGS & TAIL)))
          goto yup;
        // With check_to 4 and the check string found 10 bytes after t, no match can begin before
        // byte 6, so the executor starts there. Found at byte 3, it rules nothing out.
        if (found - t > si->check_to) {
          pp_regex_useful_up(check);
          s = found - si->check_to;
        } else {
          s = t;
        }
      } else if (!TN_multiline_match) {
        const int32_t clen = sv_CUR(check);
        // Both lengths are checked before any byte is read, so the comparisons below stay inside
        // the target.
        if (si->check_from > strend - s || clen > strend - s - si->check_from) goto nope;
        const char* at = s + si->check_from;
        if (clen > 0 && at[0] != sv_PV(check)[0]) goto nope;
        if (clen > 1 && std::memcmp(at, sv_PV(check), static_cast<size_t>(clen)) != 0) goto nope;
      }
      pp_regex_useful_down(rx);
      check = pp_regex_check_string(rx);
    }

    // The stack top is published for the call and read back afterwards, so that a stack moved in
    // the meantime is followed.
    TN_argstack_top = top;
    matched =
        TN_regex_exec_hook(rx, s, strend, strbeg, minend, pass_studied, nullptr, copy);
    top = TN_argstack_top;
    // The matcher drops a floating check string that stopped paying off
    // (and frees it): the next pass must not use the old one.
    check = pp_regex_check_string(rx);
    studied = pp_regex_studied_target(target, check);
    if (!matched) goto ret_no;
    TN_current_match = use;
    if (use->pmflags & pmf::ONCE) use->pmrunflags |= pmr::USED;
    goto gotcha;

  yup:
    // The check string alone confirmed the whole match.
    pp_regex_useful_up(check);
    TN_current_match = use;
    if (use->pmflags & pmf::ONCE) use->pmrunflags |= pmr::USED;
    // The executor did not run, so a copy left by an earlier match would be stale. A global match
    // has its bounds filled in by hand below, as the next pass or the stored position is taken
    // from them.
    guarded_free(rx->subject_copy);
    rx->subject_copy = nullptr;
    if (!global) {
      if (tainted) rx->rx_flags |= rxf::LOCALE_USED;
      if (rx->rx_flags & rxf::LOCALE_USED) TN_expr_tainted = true;
      leave_scope(save_floor);
      top = argstack_room(top, 1);
      *++top = &TN_sv_yes;
      TN_argstack_top = top;
      return next;
    }
    rx->subject_begin = strbeg;
    rx->subject_end = strend;
    rx->group_start[0] = found;
    rx->group_end[0] = found + sv_CUR(check);

  gotcha:
    if (tainted) rx->rx_flags |= rxf::LOCALE_USED;
    if (rx->rx_flags & rxf::LOCALE_USED) TN_expr_tainted = true;
    if (list) {
      const bool whole = global && rx->group_count == 0;
      if (rx->group_count > 0 || whole) top = push_groups(top, rx, whole);
      if (global) {
        // The group bounds may point into a copy of the subject, so the following passes scan that
        // buffer. This is why study data is used only while strbeg is still the target's own
        // string.
        strbeg = rx->subject_begin;
        strend = rx->subject_end;
        // An empty match at offset 2 gets end 3, so the next pass starts one byte on instead of
        // finding the same match forever.
        if (rx->group_start[0] && rx->group_start[0] == rx->group_end[0]) ++rx->group_end[0];
        TN_argstack_top = top;
        s = strbeg;
        continue;
      }
      if (rx->group_count == 0) {
        top = argstack_room(top, 1);
        *++top = &TN_sv_yes;
      }
      TN_argstack_top = top;
      leave_scope(save_floor);
      return next;
    }
    if (global) {
      // The position is kept as an offset from the subject's start, so it holds for the copy and
      // the target alike. The flag records an empty match, which makes the next call begin with
      // minend 1.
      magic_record* mg = match_pos_record(target);
      if (!mg) mg = sv_attach_magic(target, nullptr, 'g', nullptr, 0);
      if (rx->group_start[0]) {
        mg->LEN = static_cast<int32_t>(rx->group_end[0] - rx->subject_begin);
        if (rx->group_start[0] == rx->group_end[0])
          mg->FLAGS |= mgf::DIR_TAINTED;
        else
          mg->FLAGS &= static_cast<uint8_t>(~mgf::DIR_TAINTED);
      }
    }
    TN_argstack_top = top;
    leave_scope(save_floor);
    top = argstack_room(TN_argstack_top, 1);
    *++top = &TN_sv_yes;
    TN_argstack_top = top;
    return next;
  }

nope:
  if (check) pp_regex_useful_up(check);

// A global list match also ends here after its last success: the values already pushed stay below
// top and are the result, and the stored position is reset unless CONTINUE is set.
ret_no:
  if (global && !(use->pmflags & pmf::CONTINUE)) {
    if (magic_record* mg = match_pos_record(target)) mg->LEN = -1;
  }
  TN_argstack_top = top;
  leave_scope(save_floor);
  if (!list) {
    top = argstack_room(TN_argstack_top, 1);
    *++top = &TN_sv_no;
    TN_argstack_top = top;
  }
  return next;

// Nothing has been saved yet on these paths, so there is no scope to leave. In list context
// failure is the empty list.
failed_early:
  if (!list) {
    top = argstack_room(top, 1);
    *++top = &TN_sv_no;
  }
  TN_argstack_top = top;
  return next;
}
