// Capturing lexicals of enclosing subs and of the code that ran an eval.
#include <cstring>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/context.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_free.h"

namespace {

// Index 0 of this list holds the names, and the pads follow from index 1 by call depth.
AV* padlist_of(CV* cv) { return reinterpret_cast<AV*>(sv_cv(cv)->PADLIST); }

bool cv_has(CV* cv, uint16_t flag) { return (sv_cv(cv)->FLAGS & flag) != 0; }

bool same_name(SV* entry, const char* name) {
  return (entry->FLAGS & POK) && std::strcmp(sv_PV(entry), name) == 0;
}

// The sub belongs to the debugger's package.
bool cv_in_debugger_package(CV* cv) {
  HV* stash = nullptr;
  // The package of the sub's glob counts first; CVSTASH is used when there is no glob or the glob
  // has no package.
  if (GV* gv = sv_cv(cv)->GV) stash = sv_gv(gv)->GVSTASH;
  if (!stash) stash = sv_cv(cv)->CVSTASH;
  const char* name = stash ? sv_hv(stash)->NAME : nullptr;
  return name && std::strcmp(name, "DB") == 0;
}

// The closure bookkeeping of a new capture: which subs must be cloned,
// and whether the captured value is stored now.
SV* capture_value(CV* start, CV* owner, SV* entry, SV* value, const char* name) {
  CV* compiling = TN_compiling_sub;
  const bool anon = cv_has(compiling, CV_ANON);
  if (anon || sv_kind(compiling) == SVt_PVFM) {
    sv_cv(compiling)->FLAGS |= CV_CLONE;
    // The variable belongs to the directly enclosing sub. An anonymous sub leaves its slot empty
    // for now, while a format keeps the value found.
    if (owner == start) {
      if (anon) value = nullptr;  // the clone takes it at run time
    } else {
      // Anonymous subs between the start and the owner are marked for cloning too. The walk stops
      // at one already marked, or at a named sub, which breaks the chain.
      for (CV* cv = start; cv && cv != owner && !cv_has(cv, CV_CLONE); cv = sv_cv(cv)->OUTSIDE) {
        if (cv_has(cv, CV_ANON)) {
          sv_cv(cv)->FLAGS |= CV_CLONE;
        } else {
          if (TN_warnings_on && !cv_has(owner, CV_UNIQUE))
            warn_message("Variable \"%s\" may be unavailable", name);
          break;
        }
      }
    }
  } else if (TN_warnings_on && !cv_has(compiling, CV_UNIQUE) && !cv_has(owner, CV_UNIQUE) &&
             !(entry->FLAGS & FAKE)) {
    // A named sub keeps the value captured now, so later calls of the owner may no longer share it
    // with this sub. The warning is left out when either sub is UNIQUE or the entry is itself a
    // capture.
    warn_message("Variable \"%s\" will not stay shared", name);
  }
  return value;
}

}  // namespace

// Searches the OUTSIDE chain first, then the contexts that led to a string eval. A slot of 0 asks
// for a new slot and name once the variable is found; any other slot just receives the value.
// Returns the slot, or 0 when nothing is found.
int32_t pad_find_outer(const char* name, int32_t slot, uint32_t seq, CV* sub, int32_t cx_index) {
  for (CV* cv = sub; cv; cv = sv_cv(cv)->OUTSIDE) {
    AV* padlist = padlist_of(cv);
    if (!padlist) continue;
    SV** names_slot = av_fetch_index(padlist, 0, false);
    if (!names_slot || *names_slot == &TN_sv_undef) continue;
    AV* names = static_cast<AV*>(*names_slot);
    for (int32_t off = av_last_index(names); off > 0; --off) {
      SV* entry = pad_name_at(names, off);
      if (!entry || !pad_name_visible_at(entry, seq) || !same_name(entry, name)) continue;
      int32_t depth = sv_cv(cv)->DEPTH;
      // A sub that is not running has depth 0, and its first pad, at index 1, stands in when a new
      // capture is made. When filling a given slot, a capture entry is skipped and a real one ends
      // the search with 0.
      if (depth == 0) {
        if (slot != 0) {
          if (entry->FLAGS & FAKE) continue;
          return 0;
        }
        depth = 1;
      }
      SV** pad_slot = av_fetch_index(padlist, depth, false);
      if (!pad_slot || *pad_slot == &TN_sv_undef) continue;
      SV* value = *av_fetch_index(static_cast<AV*>(*pad_slot), off, true);

      if (slot == 0) {
        slot = pad_alloc(OP_padsv, PADMY);
        SV* fake = pad_name_create(name, static_cast<double>(TN_current_stmt->cop_seq),
                                   PAD_NAME_IN_SCOPE);
        fake->FLAGS |= FAKE;
        // With the name recorded in the compiling sub's own list, later lookups find this slot
        // directly instead of capturing again.
        av_store_index(TN_pad_names, slot, fake);
        value = capture_value(sub, cv, entry, value, name);
      }
      // Both pads now hold the same value, so the second holder needs a count of its own.
      if (value) ++value->REFCNT;
      av_store_index(TN_current_pad, slot, value);
      TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
      return slot;
    }
  }

  // No enclosing sub has it: code compiled by an eval sees what was
  // visible where the eval ran.
  stack_record* rec = TN_current_stack_record;
  if (!rec) return 0;
  int32_t seen = -1;
  for (int32_t i = cx_index; i >= 0; --i) {
    context_entry& cx = rec->contexts[i];
    if (cx.type == CXT_EVAL) {
      // The walk goes outwards, so seen ends as the outermost string eval before the sub call. A
      // require stops it: a required file does not see the lexicals of the code that loaded it.
      if (cx.eval.opener_type == CX_EVAL_BY_ENTEREVAL) seen = i;
      else if (cx.eval.opener_type == CX_EVAL_BY_REQUIRE) return 0;
    } else if (cx.type == CXT_SUB) {
      if (seen < 0) return 0;
      CV* cv = cx.sub.sub;
      if (cv_in_debugger_package(cv)) {
        // Debugger subs are stepped over, and the search goes on from the statement that called
        // them.
        seen = i;
        continue;
      }
      // The saved statement gives the position to search from, so names introduced after it stay
      // hidden.
      COP* at = rec->contexts[seen].old_stmt;
      return pad_find_outer(name, slot, at ? at->cop_seq : seq, cv, i - 1);
    }
  }
  if (seen < 0) return 0;
  COP* at = rec->contexts[seen].old_stmt;
  // The main program's names; the walk of the contexts is over.
  return pad_find_outer(name, slot, at ? at->cop_seq : seq, TN_main_sub, -1);
}
