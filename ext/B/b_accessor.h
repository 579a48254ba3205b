// The accessor template shared by every record accessor of package B:
// one argument, a reference whose referent holds a live record's address,
// and one result written to ST(0).
#pragma once

#include <cstddef>

#include "compiler/op_sub.h"
#include "ext/B/b_objects.h"
#include "values/sv_new.h"

template <class R, R* (*Get)(SV*, const char*), SV* (*Read)(R*), const char* const* ArgName>
void b_accessor(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, *ArgName);
  R* record = Get(xs_arg(f, 0), *ArgName);
  b_return_one(f, Read(record));
}

// The list accessors push their results themselves from the mark.
template <class R, R* (*Get)(SV*, const char*), void (*Push)(R*), const char* const* ArgName>
void b_list_accessor(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, *ArgName);
  R* record = Get(xs_arg(f, 0), *ArgName);
  TN_argstack_top = TN_argstack_base + (f.ax - 1);
  Push(record);
}

// Pushes one result, making room.
inline void b_push(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(sv);
}

inline SV* b_op_result(const OP* op) { return op_wrap_object(sv_new_temp(), op); }
inline SV* b_value_result(SV* sv) { return sv_wrap_object(sv_new_temp(), sv); }

extern const char* const b_arg_o;
extern const char* const b_arg_sv;
extern const char* const b_arg_mg;
extern const char* const b_arg_gv;
extern const char* const b_arg_io;
extern const char* const b_arg_av;
extern const char* const b_arg_cv;
extern const char* const b_arg_hv;
