// Pad names: declaring lexicals, introducing them at the end of their
// statement, retiring them at the end of their block, and looking a name up.
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

// Each declared name is given the range of TN_seq_counter values in which it can be seen, with the
// low bound in the entry's NV and the high bound in its IV. pad_add_my_name stores a pending
// entry, pad_intro_pending opens its range once the statement is complete, and
// pad_close_scope_names ends it with the block. pad_lookup_lexical tests those ranges from the
// newest slot down and turns to pad_find_outer when no name fits.
uint32_t pad_name_high(SV* entry) { return static_cast<uint32_t>(sv_IV(entry)); }

// A name introduced at counter 5 and closed at 9 is seen from 6 to 9, so it stays visible until
// the counter moves past 9. A pending entry (low 999999999, high 0) fails for any seq.
bool pad_name_visible_at(SV* entry, uint32_t seq) {
  return static_cast<double>(seq) > sv_NV(entry) && seq <= pad_name_high(entry);
}

SV* pad_name_at(AV* names, int32_t index) {
  if (!names || index < 0 || index > sv_av(names)->FILL) return nullptr;
  SV* entry = sv_av(names)->ARRAY[index];
  return entry == &TN_sv_undef ? nullptr : entry;
}

SV* pad_name_create(const char* name, double low, int32_t high) {
  SV* entry = sv_create(0);
  sv_raise_type(entry, SVt_PVNV);
  sv_set_text(entry, name);
  sv_NV(entry) = low;
  sv_IV(entry) = high;
  return entry;
}

namespace {

bool name_is(SV* entry, const char* name) {
  return (entry->FLAGS & POK) && std::strcmp(sv_PV(entry), name) == 0;
}

// A control character: not printable and not ordinary white space.
bool is_control(unsigned char c) {
  const bool printable = c >= 0x20 && c < 0x7f;
  return !printable && c != '\t' && c != '\n' && c != '\r' && c != '\f';
}

unsigned char ascii_upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 0x20 : c; }

}  // namespace

// The text starts with its sigil. A letter must follow, or an underscore with more text after it:
// $_x is accepted, $_ is refused. The returned slot serves both the pad and the name list.
int32_t pad_add_my_name(char* name) {
  const unsigned char c = static_cast<unsigned char>(name[1]);
  if (!lex_is_alpha(c) && !(c == '_' && name[2] != '\0')) {
    if (is_control(c)) {
      // Shown in caret form; the buffer holds a whole token.
      name[2] = static_cast<char>(ascii_upper(c) ^ 64);
      // A byte of 1 after the dollar sign comes out as $^A, since 1 ^ 64 is 65.
      name[1] = '^';
      name[3] = '\0';
    }
    fatal_error("Can't use global %s in \"my\"", name);
  }

  if (TN_warnings_on && TN_pad_names) {
    for (int32_t i = av_last_index(TN_pad_names); i > TN_pad_name_floor; --i) {
      SV* entry = pad_name_at(TN_pad_names, i);
      if (entry && sv_IV(entry) == PAD_NAME_IN_SCOPE && name_is(entry, name)) {
        warn_message("\"my\" variable %s masks earlier declaration in same scope", name);
        break;
      }
    }
  }

  const int32_t slot = pad_alloc(OP_padsv, PADMY);

  // These bounds mark the name as pending, so in my $x = $x the right side still finds an earlier
  // $x.
  SV* entry = pad_name_create(name, PAD_NAME_IN_SCOPE, 0);
  if (TN_my_class_stash) {
    if (name[0] != '$') {
      // The entry is not in the name list yet, so it has to be released here before the fatal
      // error.
      sv_release(entry);
      fatal_error("Can't declare class for non-scalar %s in \"my\"", name);
    }
    entry->FLAGS |= OBJECT;
    sv_raise_type(entry, SVt_PVMG);
    sv_STASH(entry) = TN_my_class_stash;
    ++TN_my_class_stash->REFCNT;
  }
  av_store_index(TN_pad_names, slot, entry);

  if (TN_pad_intro_first == 0) TN_pad_intro_first = slot;
  TN_pad_intro_last = slot;

  if (name[0] == '@') {
    av_store_index(TN_current_pad, slot, av_create());
  } else if (name[0] == '%') {
    av_store_index(TN_current_pad, slot, hv_create());
  }
  TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
  // The array or hash stored above replaced the value that pad_alloc had flagged, so PADMY must be
  // set again.
  TN_pad_slots[slot]->FLAGS |= PADMY | PADBUSY;
  return slot;
}

uint32_t pad_intro_pending() {
  if (TN_pad_intro_first != 0) {
    for (int32_t i = TN_pad_intro_first; i <= TN_pad_intro_last; ++i) {
      SV* entry = pad_name_at(TN_pad_names, i);
      // A name captured between two declarations can lie in this range. Its high bound is already
      // open, so it keeps the bounds it has.
      if (entry && sv_IV(entry) == 0) {
        sv_IV(entry) = PAD_NAME_IN_SCOPE;
        sv_NV(entry) = static_cast<double>(TN_seq_counter);
      }
    }
    TN_pad_intro_first = 0;
    TN_pad_name_fill = TN_pad_intro_last;
  }
  return TN_seq_counter++;
}

void pad_close_scope_names(int32_t fill) {
  if (!TN_pad_names) return;
  if (TN_pad_intro_first != 0 && fill < TN_pad_intro_first) {
    for (int32_t i = TN_pad_intro_last; i >= TN_pad_intro_first; --i) {
      SV* entry = pad_name_at(TN_pad_names, i);
      if (entry) warn_message("%s never introduced", sv_PV(entry));
    }
  }
  for (int32_t i = av_last_index(TN_pad_names); i > fill; --i) {
    SV* entry = pad_name_at(TN_pad_names, i);
    // Names that an inner block has closed already keep their earlier high bound.
    if (entry && sv_IV(entry) == PAD_NAME_IN_SCOPE)
      sv_IV(entry) = static_cast<int32_t>(TN_seq_counter);
  }
}

int32_t pad_lookup_lexical(const char* name) {
  const uint32_t seq = TN_seq_counter;
  int32_t pending = 0;
  for (int32_t i = TN_pad_names ? av_last_index(TN_pad_names) : 0; i > 0; --i) {
    SV* entry = pad_name_at(TN_pad_names, i);
    if (!entry) continue;
    if (sv_IV(entry) == 0) {
      if (name_is(entry, name)) pending = i;
      continue;
    }
    if (pad_name_visible_at(entry, seq) && name_is(entry, name)) return i;
  }

  CV* outside = TN_compiling_sub ? sv_cv(TN_compiling_sub)->OUTSIDE : nullptr;
  const int32_t cx_index = TN_current_stack_record ? TN_current_stack_record->context_index : -1;
  const int32_t slot = pad_find_outer(name, 0, seq, outside, cx_index);
  if (slot == 0) return -1;
  // The captured name ends where the pending declaration takes over.
  if (pending) {
    // The capture has a higher slot than the pending name, so the search from the top would go on
    // finding it. Ending it at seq 7 lets the new name, introduced at 7, be found from 8 on.
    SV* entry = pad_name_at(TN_pad_names, slot);
    if (entry) sv_IV(entry) = static_cast<int32_t>(seq);
  }
  return slot;
}
