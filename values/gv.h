// Globs and packages.
#pragma once

#include "values/sv.h"

struct COP;

// Sets target to prefix (none when null) + package name + "::" + glob
// name; a glob without a package leaves target undefined.
void gv_qualified_name(SV* target, GV* gv, const char* prefix);

// The file name held by the scalar of a statement's file glob.
const char* gv_file_name_of_stmt(COP* stmt);
