// The match driver: cheap rejections (minimum length, the check string and
// its usefulness counter), the choice of start positions, one attempt per
// position, and recording a successful match in the pattern.
#include "regex/regexec.h"

#include <cstdio>
#include <cstring>

#include "compiler/op.h"
#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/strsearch.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

regex_exec_fn TN_regex_exec_hook = re_execute;
regex_exec_state TN_regex_exec = {};
char** TN_regex_saved_starts = nullptr;
int32_t TN_regex_saved_starts_capacity = 0;
int32_t TN_regex_depth = 0;

namespace {

// The scalar a glob holds, or null.
SV* glob_scalar(GV* gv) {
  if (!gv || !gv->body) return nullptr;
  GP* gp = sv_gv(gv)->GP;
  return gp ? gp->SV : nullptr;
}

// USEFUL moves by one; it never wraps.
void useful_up(SV* sv) {
  bm_body* bm = sv_bm(sv);
  if (bm->USEFUL < INT32_MAX) ++bm->USEFUL;
}

// Scans [s, limit) for positions whose byte belongs to the class (test),
// trying the first of each run only when doevery is false. Returns the
// position that matched, or null.
template <class Test>
char* scan_class(regexp* rx, char* s, char* limit, bool doevery, Test test) {
  bool tryit = true;
  for (; s < limit; ++s) {
    if (test(static_cast<unsigned char>(*s))) {
      if (tryit && re_try_at(rx, s)) return s;
      tryit = doevery;
    } else {
      tryit = true;
    }
  }
  return nullptr;
}

char* scan_start_class(regexp* rx, const pattern_node* c, char* s, char* limit, bool doevery) {
  switch (c->node_op) {
    case rop::ANYOF:
      if (re_anyof_flags(c) == 0) {
        const unsigned char* map = re_anyof_bitmap(c);
        return scan_class(rx, s, limit, doevery,
                          [map](unsigned char b) { return re_anyof_test(map, b); });
      }
      return scan_class(rx, s, limit, doevery,
                        [c](unsigned char b) { return re_class_test(c, b); });
    case rop::ALNUM: return scan_class(rx, s, limit, doevery, re_is_word_byte);
    case rop::ALNUML: return scan_class(rx, s, limit, doevery, re_is_locale_word_byte);
    case rop::NALNUM:
      return scan_class(rx, s, limit, doevery, [](unsigned char b) { return !re_is_word_byte(b); });
    case rop::NALNUML:
      return scan_class(rx, s, limit, doevery,
                        [](unsigned char b) { return !re_is_locale_word_byte(b); });
    case rop::SPACE: return scan_class(rx, s, limit, doevery, re_is_space_byte);
    case rop::SPACEL: return scan_class(rx, s, limit, doevery, re_is_locale_space_byte);
    case rop::NSPACE:
      return scan_class(rx, s, limit, doevery,
                        [](unsigned char b) { return !re_is_space_byte(b); });
    case rop::NSPACEL:
      return scan_class(rx, s, limit, doevery,
                        [](unsigned char b) { return !re_is_locale_space_byte(b); });
    case rop::DIGIT: return scan_class(rx, s, limit, doevery, re_is_digit_byte);
    default:  // NDIGIT
      return scan_class(rx, s, limit, doevery,
                        [](unsigned char b) { return !re_is_digit_byte(b); });
  }
}

// An offset into a studied string (whose length fits 32 bits).
inline int32_t study_offset(ptrdiff_t off) {
  return off > INT32_MAX ? INT32_MAX : static_cast<int32_t>(off);
}

// A studied search is possible for compiled search strings only.
inline bool can_study(SV* screamer, SV* str) {
  return screamer && sv_kind(str) == SVt_PVBM && (str->FLAGS & COMPILED);
}

// Bounded Boyer-Moore search; an empty or inverted range finds nothing
// (except an empty string, which matches at its start).
char* search_range(char* lo, char* hi, char* strend, SV* str) {
  if (hi > strend) hi = strend;
  if (lo > hi) return nullptr;
  return bm_search(lo, hi, str);
}

[[gnu::cold, gnu::noinline]] void grow_saved_starts(regexp* rx) {
  const int64_t want = static_cast<int64_t>(rx->group_count) * 3 / 2 + 3;
  if (want > INT32_MAX / static_cast<int64_t>(sizeof(char*)))
    fatal_error("/%.127s/: %s", TN_regex_exec.pattern_text ? TN_regex_exec.pattern_text : "",
                "regexp too big");
  TN_regex_saved_starts = static_cast<char**>(
      guarded_realloc(TN_regex_saved_starts, static_cast<ptrdiff_t>(want * sizeof(char*))));
  TN_regex_saved_starts_capacity = static_cast<int32_t>(want);
}

// Room for the starts of the pattern's groups, as every attempt makes sure
// of first (also where a shortcut stands for the attempts: the allocation
// trace stays the same).
inline void reserve_saved_starts(regexp* rx) {
  if (TN_regex_saved_starts_capacity <= static_cast<int64_t>(rx->group_count)) [[unlikely]]
    grow_saved_starts(rx);
}

// A plain-run attempt at position matched up to end_at: group 0 and the
// input as the walk of the program leaves them.
inline int plain_run_matched(regexp* rx, char* position, const char* end_at) {
  regex_exec_state& st = TN_regex_exec;
  st.input = const_cast<char*>(end_at);
  rx->group_start[0] = position;
  rx->group_end[0] = st.input;
  return 1;
}

// The groups as an attempt begins: none set.
void clear_groups(regexp* rx) {
  rx->last_group = 0;
  if (rx->group_count) {
    for (uint32_t p = 0; p <= rx->group_count; ++p) {
      rx->group_start[p] = nullptr;
      rx->group_end[p] = nullptr;
    }
  }
}

// re_execute's first-byte loop for a plain-run program: there the test of
// the leading run is the whole attempt (re_try_at's first walk), so each
// position whose byte fits gets that walk once, and the groups are set as
// the attempts leave them only on a match and at the end. Returns the
// position that matched, or null.
[[gnu::noinline]] char* scan_plain_run(regexp* rx, char* s, char* limit, char* strend) {
  const char* const min_end = TN_regex_exec.min_end;
  const unsigned char* set = rx->first_bytes;
  const pattern_node* first = re_program(rx) + 1;
  reserve_saved_starts(rx);
  bool general = false;  // the last position had the general attempt
  for (;;) {
    while (s < limit && !re_anyof_test(set, static_cast<unsigned char>(*s))) ++s;
    general = false;
    if (s < strend && re_anyof_test(set, static_cast<unsigned char>(*s))) {
      const char* end_at = s;
      const pattern_node* stop = re_run_walk(first, end_at, strend);
      if (stop && stop->node_op == rop::END) {
        if (end_at >= min_end) {
          rx->last_group = 0;
          plain_run_matched(rx, s, end_at);
          return s;
        }
      } else if (stop) [[unlikely]] {  // a program changed since it was compiled
        general = true;
        if (re_try_at(rx, s)) return s;
      }
    }
    if (s >= limit) break;
    ++s;
  }
  // A failed plain attempt leaves no group set, as does a position passed over.
  if (!general) clear_groups(rx);
  return nullptr;
}

// Records the match in the pattern: subject bounds, locale use and,
// where the groups could outlive the caller's string, a private copy.
void record_success(regexp* rx, char* strend, char* strbeg, uint32_t flags) {
  regex_exec_state& st = TN_regex_exec;
  rx->subject_begin = strbeg;
  rx->subject_end = strend;
  if (st.match_flags & rmf::LOCALE_SEEN)
    rx->rx_flags |= rxf::LOCALE_USED;
  else
    rx->rx_flags &= static_cast<uint16_t>(~rxf::LOCALE_USED);

  if (strbeg == rx->subject_copy) return;  // the caller matched in the copy itself
  const bool copy = (flags & exf::COPY_SUBJECT) || rx->group_count > 0;
  if (!copy) {
    guarded_free(rx->subject_copy);
    rx->subject_copy = nullptr;
    return;
  }
  const ptrdiff_t len = strend - strbeg;
  char* dup = dup_string_len(strbeg, len);
  guarded_free(rx->subject_copy);
  rx->subject_copy = dup;
  rx->subject_begin = dup;
  rx->subject_end = dup + len;
  for (uint32_t p = 0; p <= rx->group_count; ++p) {
    if (rx->group_end[p]) {
      rx->group_start[p] = dup + (rx->group_start[p] - strbeg);
      rx->group_end[p] = dup + (rx->group_end[p] - strbeg);
    } else {
      rx->group_start[p] = nullptr;  // nothing may point into the caller's string
    }
  }
}

// The end of a successful match: the record, and $^R as a code block of
// the match left it (result_scalar: the scalar before the match).
[[gnu::always_inline]] inline int succeed(regexp* rx, char* strend, char* strbeg, uint32_t flags,
                                           SV* result_scalar) {
  record_success(rx, strend, strbeg, flags);
  if (result_scalar) {
    SV* now = glob_scalar(TN_regex_result_glob);
    if (now && now != result_scalar) sv_assign(result_scalar, now);
  }
  return 1;
}

}  // namespace

int re_execute(regexp* rx, char* stringarg, char* strend, char* strbeg, int32_t minend,
               SV* screamer, void* /*data*/, uint32_t flags) {
  regex_exec_state& st = TN_regex_exec;
  SV* const result_scalar = glob_scalar(TN_regex_result_glob);
  loop_record base{};
  base.count = 0;
  st.loop = &base;
  st.memo_generation = rx ? re_memo_begin(rx) : 0;

  if (!rx || !stringarg) fatal_error("NULL regexp parameter");
  st.pattern = rx;
  st.pattern_text = rx->precomp;
  st.narrate = (TN_debug_flags & dbg::r) != 0;
  st.program = re_program(rx);
  TN_regex_depth = 0;

  if (strend - stringarg < rx->minlen) return 0;

  if (stringarg == strbeg) {
    st.prev_char = '\n';
  } else {
    st.prev_char = static_cast<unsigned char>(stringarg[-1]);
    if (st.prev_char == '\n' && !TN_multiline_match) st.prev_char = 0;
  }

  if (re_program(rx)->node_flags != RE_MAGIC)
    fatal_error("/%.127s/: %s", st.pattern_text ? st.pattern_text : "", "corrupted regexp program");

  st.group_count = rx->group_count;
  st.match_flags = 0;
  st.eval_scope_set = false;
  char* s = stringarg;
  const uint16_t rf = rx->rx_flags;
  substr_info* si = rx->substr_info;
  const int32_t minlen = rx->minlen;

  // Check-string pre-test.
  int32_t end_shift = 0;
  int32_t study_pos = -1;
  char* study_found = nullptr;
  char* literal_at = nullptr;  // where a pattern that is one plain literal was found
  SV* check = si ? si->check_str : nullptr;
  if (!(flags & exf::CHECK_DONE) && check && !(rf & rxf::ANCHORED_GPOS) &&
      (!(rf & (rxf::ANCHORED_BOL | rxf::ANCHORED_MBOL)) ||
       (TN_multiline_match && check == si->fixed_str))) {
    const int32_t start_shift = si->check_from;
    end_shift = minlen - start_shift - sv_CUR(check);
    char* found;
    if (can_study(screamer, check)) {
      if (TN_study_first[sv_bm(check)->RARE] < 0)
        found = nullptr;
      else
        found = study_search(screamer, check, study_offset((stringarg - strbeg) + start_shift),
                             end_shift, &study_pos, false);
      study_found = found;
    } else {
      found = search_range(stringarg + start_shift, strend - end_shift, strend, check);
      if ((rf & rxf::ISALL) && !(rf & (rxf::ANCHORED_ANY | rxf::WITH_EVAL)) &&
          check == si->fixed_str && si->fixed_at == 0 && rx->group_count == 0 &&
          sv_CUR(check) > 0 && !(check->FLAGS & TAIL) &&
          re_program(rx)[1].node_op == rop::EXACT)
        literal_at = found;
    }
    if (!found) {
      useful_up(check);
      return 0;
    }
    if (found - stringarg > si->check_to) {
      useful_up(check);
      s = found - si->check_to;
    } else if (!rx->expensive) {
      bm_body* bm = sv_bm(check);
      if (bm->USEFUL > INT32_MIN) --bm->USEFUL;
      if (bm->USEFUL < 0 && check == si->float_str) {
        sv_release(check);
        si->check_str = nullptr;
        si->float_str = nullptr;
      }
    }
  }

  st.match_start = stringarg;
  st.subject_begin = strbeg;
  st.subject_end = strend;
  st.min_end = stringarg + minend;
  if (literal_at && !st.narrate) {
    // The start loop would find the literal again at the same place, and
    // the attempt there would match just its bytes.
    rx->last_group = 0;
    reserve_saved_starts(rx);
    rx->group_start[0] = literal_at;
    rx->group_end[0] = literal_at + sv_CUR(check);
    return succeed(rx, strend, strbeg, flags, result_scalar);
  }
  if (st.narrate) {
    const char* text = st.pattern_text ? st.pattern_text : "";
    const ptrdiff_t left = strend - stringarg;
    std::fprintf(stderr, "Matching `%.60s%s' against `%.*s%s'\n", text,
                 std::strlen(text) > 60 ? "..." : "", static_cast<int>(left < 60 ? left : 60),
                 stringarg, left > 60 ? "..." : "");
  }

  // Start positions: the first strategy that applies decides.
  si = rx->substr_info;
  int32_t dontbother = 0;
  if (rf & rxf::ANCHORED_ANY) {
    if (re_try_at(rx, stringarg)) goto got_it;
    if (rf & rxf::ANCHORED_GPOS) return 0;
    if (!TN_multiline_match && !(rf & (rxf::IMPLICIT | rxf::ANCHORED_MBOL))) return 0;
    dontbother = minlen > 0 ? minlen - 1 : 0;
    {
      char* const limit = strend - dontbother;
      if (s > stringarg) --s;
      while (s < limit) {
        if (*s++ == '\n' && s < limit && re_try_at(rx, s)) goto got_it;
      }
    }
    return 0;
  }

  if ((rf & rxf::PLUS_START) && si && si->fixed_str) {
    const char c = sv_PV(si->fixed_str)[0];
    while (s < strend) {
      if (*s == c) {
        if (re_try_at(rx, s)) goto got_it;
        ++s;
        while (s < strend && *s == c) ++s;
      }
      ++s;
    }
    return 0;
  }

  if (si && (si->fixed_str || (si->float_str && si->float_to < strend - s))) {
    const bool fixed = si->fixed_str != nullptr;
    SV* must = fixed ? si->fixed_str : si->float_str;
    const ptrdiff_t back_max = fixed ? si->fixed_at : si->float_to;
    const ptrdiff_t back_min = fixed ? si->fixed_at : si->float_from;
    // Offsets from strbeg, so that no pointer leaves the subject.
    const ptrdiff_t last = (strend - strbeg) - sv_CUR(must) - back_min;
    ptrdiff_t last1 = (s - strbeg) - 1;
    ptrdiff_t pos = s - strbeg;
    int32_t scream_pos = -1;
    dontbother = end_shift;
    char* const limit = strend - (dontbother > 0 ? dontbother : 0);
    while (pos <= last) {
      char* found;
      if (can_study(screamer, must))
        found = study_search(screamer, must, study_offset(pos + back_min), end_shift, &scream_pos,
                             false);
      else
        found = search_range(strbeg + pos + back_min, limit, strend, must);
      if (!found) return 0;
      const ptrdiff_t f = found - strbeg;
      if (f - back_max > last1) {
        last1 = f - back_min;
        pos = f - back_max;
      } else {
        pos = last1 + 1;
        last1 = f - back_min;
      }
      for (; pos <= last1; ++pos)
        if (re_try_at(rx, strbeg + pos)) goto got_it;
    }
    return 0;
  }

  // A leading class node (no alternation): its scan, also under the trace
  // and for \b and locale classes, which the first-byte set leaves off.
  if (rx->start_class) {
    const pattern_node* c = rx->start_class;
    const bool doevery = !(rf & rxf::PLUS_START);
    dontbother = minlen > 0 ? minlen - 1 : 0;
    char* limit = strend - dontbother;
    switch (c->node_op) {
      case rop::ANYOF:
      case rop::ALNUM:
      case rop::ALNUML:
      case rop::NALNUM:
      case rop::NALNUML:
      case rop::SPACE:
      case rop::SPACEL:
      case rop::NSPACE:
      case rop::NSPACEL:
      case rop::DIGIT:
      case rop::NDIGIT:
        if (scan_start_class(rx, c, s, limit, doevery)) goto got_it;
        return 0;
      case rop::BOUND:
      case rop::BOUNDL:
      case rop::NBOUND:
      case rop::NBOUNDL: {
        const bool locale = c->node_op == rop::BOUNDL || c->node_op == rop::NBOUNDL;
        const bool bound = c->node_op == rop::BOUND || c->node_op == rop::BOUNDL;
        auto word = [locale](unsigned char b) {
          return locale ? re_is_locale_word_byte(b) : re_is_word_byte(b);
        };
        if (minlen) {
          ++dontbother;
          limit = strend - dontbother;
        }
        bool flag = word(s != stringarg ? static_cast<unsigned char>(s[-1]) : st.prev_char);
        for (; s < limit; ++s) {
          if (flag == !word(static_cast<unsigned char>(*s))) {
            flag = !flag;
            if (bound && re_try_at(rx, s)) goto got_it;
          } else if (!bound && re_try_at(rx, s)) {
            goto got_it;
          }
        }
        if ((minlen || (bound ? flag : !flag)) && re_try_at(rx, s)) goto got_it;
        return 0;
      }
      default: return 0;
    }
  }

  {
    dontbother = 0;
    if (si && si->float_str) {
      SV* fl = si->float_str;
      char* last = nullptr;
      if (can_study(screamer, fl)) {
        last = study_search(screamer, fl, study_offset(s - strbeg), end_shift, &study_pos, true);
        if (!last) last = study_found;
      } else {
        last = find_substring_last(s, strend, sv_PV(fl), sv_PV(fl) + sv_CUR(fl));
      }
      if (!last) return 0;
      dontbother = static_cast<int32_t>(strend - last) - 1;
      if (dontbother < 0) dontbother = 0;
    }
    if (minlen && dontbother < minlen) dontbother = minlen - 1;
    char* const limit = strend - dontbother;
    if (rx->has_first_bytes && !st.narrate) {
      // The loop below, trying only positions whose byte can begin a match:
      // an attempt anywhere else fails at its first byte. The set serves
      // the programs without a start class (alternations, folded literals).
      // Where the byte fits, an attempt whose leading literals fail is
      // passed over too.
      if (rx->is_plain_run) {
        if (scan_plain_run(rx, s, limit, strend)) goto got_it;
        return 0;
      }
      const unsigned char* set = rx->first_bytes;
      const pattern_node* first = re_program(rx) + 1;
      bool tried = false;
      reserve_saved_starts(rx);
      for (;;) {
        while (s < limit && !re_anyof_test(set, static_cast<unsigned char>(*s))) ++s;
        tried = s < strend && re_anyof_test(set, static_cast<unsigned char>(*s)) &&
                !re_start_fails(first, s, strend);
        if (tried && re_try_at(rx, s)) goto got_it;
        if (s >= limit) break;
        ++s;
      }
      // The last position was passed over: leave the groups as its failed
      // attempt would have.
      if (!tried) clear_groups(rx);
      return 0;
    }
    for (;;) {
      if (re_try_at(rx, s)) goto got_it;
      if (s >= limit) break;
      ++s;
    }
    return 0;
  }

got_it:
  return succeed(rx, strend, strbeg, flags, result_scalar);
}

int re_try_at(regexp* rx, char* position) {
  regex_exec_state& st = TN_regex_exec;
  if (rx->is_plain_run && !st.narrate) {
    // The walk below for such a program: the run, then END's test.
    const char* end_at = position;
    const pattern_node* stop = re_run_walk(re_program(rx) + 1, end_at, st.subject_end);
    if (!stop || stop->node_op == rop::END) {
      rx->last_group = 0;
      reserve_saved_starts(rx);
      if (!stop || end_at < st.min_end) return 0;
      return plain_run_matched(rx, position, end_at);
    }
  }
  if ((rx->rx_flags & rxf::WITH_EVAL) && !st.eval_scope_set) {
    st.eval_scope_set = true;
    const int32_t depth = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
    if (st.narrate && (TN_debug_flags & dbg::s))
      std::fprintf(stderr, "  setting stack tmpbase at %i\n", static_cast<int>(depth));
    stack_record* level = TN_current_stack_record;
    if (level && level->context_index >= 0) {
      context_entry* cx = &level->contexts[level->context_index];
      save_int_slot(&cx->argstack_offset);
      cx->argstack_offset = depth;
    }
    save_int_slot(&TN_temps_watermark);
    TN_temps_watermark = TN_temps_top;
  }

  st.input = position;
  st.group_starts = rx->group_start;
  st.group_ends = rx->group_end;
  st.last_group = &rx->last_group;
  rx->last_group = 0;
  st.groups_opened = 0;

  reserve_saved_starts(rx);

  st.data = rx->data_slots;
  clear_groups(rx);

  if (st.narrate)
    std::fprintf(stderr, "  Setting an EVAL scope, savestack=%i\n", static_cast<int>(TN_save_top));
  const int32_t mark = TN_save_top;
  if (re_backtrack(re_program(rx) + 1)) {
    rx->group_start[0] = position;
    rx->group_end[0] = st.input;
    return 1;
  }
  if (st.narrate && mark != TN_save_top)
    std::fprintf(stderr, "  Clearing an EVAL scope, savestack=%i..%i\n", static_cast<int>(mark),
                 static_cast<int>(TN_save_top));
  re_unwind_saves(mark);
  return 0;
}
