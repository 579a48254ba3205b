// Code values reached by name or reference, anonymous subs and the
// prototype op.
#include <cstdint>
#include <cstring>
#include <string>

#include "compiler/keywords.h"
#include "compiler/op.h"
#include "compiler/op_sub.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/gv.h"
#include "values/sv_coerce.h"
#include "values/sv_new.h"

namespace {

// A closure prototype becomes a new temporary closure.
SV* code_or_closure(CV* cv) {
  // Cloning on each run gives each closure its own captured variables. Other code values are
  // returned as they are, with no count added.
  if (sv_cv(cv)->FLAGS & CV_CLONE) return sv_make_temp(cv_clone(cv));
  return cv;
}

// The prototype text of a built-in op type from its argument kinds; false
// when a mandatory argument follows an optional one (no prototype).
bool builtin_prototype(uint16_t type, std::string* out) {
  // Indexed by the low three bits of an argument code; its eight characters cover each possible
  // index.
  static const char kKindChars[] = "?$@@%&*$";
  bool seen_optional = false;
  for (int i = 0; i < OP_MAX_ARGS; ++i) {
    const uint8_t code = op_arg_kind_at(type, i);
    if (code == ARG_NONE) break;
    if (code & ARG_OPTIONAL) {
      // The semicolon goes before the argument it makes optional, so a required and then an
      // optional argument of kind 1 give "$;$".
      seen_optional = true;
      out->push_back(';');
    } else if (seen_optional) {
      // The text may already be partly built at this point, so callers must ignore it when the
      // result is false.
      return false;
    }
    const uint8_t kind = code & 0x7;
    // In a prototype the backslash means that the array or hash is passed whole, by reference, and
    // not flattened into the list.
    if (kind == ARG_ARRAY || kind == ARG_HASH) out->push_back('\\');
    out->push_back(kKindChars[kind]);
  }
  return true;
}

}  // namespace

OP* pp_rv2cv(OP* op) {
  HV* stash = nullptr;
  GV* gv = nullptr;
  // With SPECIAL set, the lookup does not add a missing name.
  const int32_t create = (op->flags & opf::SPECIAL) ? 0 : LOOKUP_ADD;
  CV* cv = sv_to_code(*TN_argstack_top, &stash, &gv, create);
  *TN_argstack_top = cv ? code_or_closure(cv) : &TN_sv_undef;
  return op->next;
}

OP* pp_anoncode(OP* op) {
  // The pad slot keeps the prototype itself, so the op can run again and make another closure from
  // it.
  CV* cv = static_cast<CV*>(TN_pad_slots[op->targ]);
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = code_or_closure(cv);
  TN_argstack_top = top;
  return op->next;
}

OP* pp_prototype(OP* op) {
  SV* sv = *TN_argstack_top;
  SV* result = &TN_sv_undef;
  bool ask_code = true;
  // A length of at least 7 guarantees one character after the six of the prefix.
  if ((sv->FLAGS & POK) && sv_CUR(sv) >= 7 && std::memcmp(sv_PV(sv), "CORE::", 6) == 0) {
    const char* rest = sv_PV(sv) + 6;
    const int32_t rest_len = sv_CUR(sv) - 6;
    // Zero means no such keyword and is fatal. A positive code leaves the result undefined, and a
    // negative one leads to the search of the op tables.
    const int32_t code = lex_keyword_code(rest, rest_len);
    if (code == 0) fatal_error("Cannot find an opnumber for \"%s\"", rest);
    if (code > 0) {
      ask_code = false;
    } else {
      int type = 0;
      for (; type < TN_OP_COUNT; ++type) {
        // A keyword may match either an op's name or its description. Running off the end of the
        // table is fatal, so type is a valid index afterwards.
        if (std::strcmp(TN_op_name_strings[type], rest) == 0 ||
            std::strcmp(TN_op_descriptions[type], rest) == 0)
          break;
      }
      if (type == TN_OP_COUNT) fatal_error("Cannot find an opnumber for \"%s\"", rest);
      std::string text;
      if (!builtin_prototype(static_cast<uint16_t>(type), &text)) {
        // The arguments cannot be written as a prototype, so the result stays undefined and no sub
        // of that name is looked up.
        ask_code = false;
      } else {
        result = sv_make_temp(sv_new_bytes(text.data(), text.size()));
      }
    }
  }
  if (ask_code) {
    HV* stash = nullptr;
    GV* gv = nullptr;
    CV* cv = sv_to_code(sv, &stash, &gv, 0);
    // A sub's prototype is kept as the string value of its CV. POK tells an empty prototype, which
    // gives an empty string, from none, which gives undefined.
    if (cv && (cv->FLAGS & POK)) result = sv_make_temp(sv_new_bytes(sv_PV(cv), static_cast<size_t>(sv_CUR(cv))));
  }
  *TN_argstack_top = result;
  return op->next;
}
