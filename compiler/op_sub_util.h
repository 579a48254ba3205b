// Helpers shared by the files that install subs, formats and native
// functions.
#pragma once

#include <cstdint>

#include "values/sv.h"

struct GP;

namespace op_sub_detail {

// The text after the last ':' of a name.
const char* base_name(const char* name);
// The sub is defined: it has a body, a native function, or its glob says
// it is assumed to be a sub.
bool cv_is_defined(CV* cv);
// The name of the package a glob belongs to, or null.
const char* glob_package_name(GV* gv);
// Warns with the line of the construct being compiled when one is set
// (TN_construct_line), else with the current line.
void warn_at_construct_line(const char* fmt, const char* name);
// Appends cv to a list of BEGIN/INIT subs (front: END), creating the list.
void block_list_append(AV** list, CV* cv);
void block_list_prepend(AV** list, CV* cv);
// Drops a cached method from the glob's code slot (non-zero CVGEN).
void gp_drop_cached_method(GP* gp);

}  // namespace op_sub_detail
