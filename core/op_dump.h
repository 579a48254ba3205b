// Dumps of compiled op trees to standard error (-Dx): the program, the
// subs and formats of every package, and each eval as it is compiled.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/op.h"
#include "core/fmt_args.h"

// Nesting level of the dump; each op and pattern op indents its body.
extern int32_t TN_dump_nesting;

// Writes 4 spaces per nesting level, then the formatted text.
void dump_indented_args(const char* fmt, const fmt_arg* args, size_t nargs);
template <class... A>
void dump_indented_printf(const char* fmt, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    dump_indented_args(fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    dump_indented_args(fmt, args, sizeof...(A));
  }
}

// The main program (when there is one), then every package's subs and
// formats; standard error becomes line-buffered first.
void dump_program();
// The subs and formats of one package and of the packages nested in it.
void dump_package_contents(HV* stash);
void dump_named_sub(GV* gv);
void dump_named_format(GV* gv);
// The op tree of the eval just compiled.
void dump_eval_root();
// One op and, below it, its kids.
void dump_op_tree(OP* op);
// The pattern part of a pattern op.
void dump_pattern_op(PMOP* op);
