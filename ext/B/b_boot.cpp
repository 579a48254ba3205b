// The bootstrap of package B: the version check, the registration of the
// functions and accessors, and the special-value table.
#include "compiler/op_sub.h"
#include "ext/B/b_functions.h"
#include "ext/B/b_objects.h"
#include "ext/B/b_op_accessors.h"

namespace {

// Makes package B usable: boot_B checks the version, registers the functions listed here and the
// four accessor tables, then fills the special-value table and returns yes. Each table is an array
// of name and function pairs closed by a null name.
const b_function_row b_function_rows[] = {
    {"B::main_cv", xs_B_main_cv},
    {"B::main_root", xs_B_main_root},
    {"B::main_start", xs_B_main_start},
    {"B::comppadlist", xs_B_comppadlist},
    {"B::sv_undef", xs_B_sv_undef},
    {"B::sv_yes", xs_B_sv_yes},
    {"B::sv_no", xs_B_sv_no},
    {"B::walkoptree", xs_B_walkoptree},
    {"B::walkoptree_debug", xs_B_walkoptree_debug},
    {"B::byteload_fh", xs_B_byteload_fh},
    {"B::byteload_string", xs_B_byteload_string},
    {"B::address", xs_B_address},
    {"B::svref_2object", xs_B_svref_2object},
    {"B::ppname", xs_B_ppname},
    {"B::hash", xs_B_hash},
    {"B::cast_I32", xs_B_cast_I32},
    {"B::minus_c", xs_B_minus_c},
    {"B::cstring", xs_B_cstring},
    {"B::cchar", xs_B_cchar},
    {"B::threadsv_names", xs_B_threadsv_names},
    {nullptr, nullptr},
};

void register_rows(const b_function_row* rows) {
  // There is no count to pass: the loop stops at the null name, so a table without that row would
  // be read past its end.
  for (const b_function_row* row = rows; row->name; ++row) xsub_register(row->name, row->fn, "B");
}

}  // namespace

void boot_B(CV*) {
  xs_frame f = xs_enter();
  // The check comes before any registration, so a version mismatch that dies leaves no B function
  // registered.
  xs_version_check(f, "a5");
  register_rows(b_function_rows);
  register_rows(b_op_accessor_rows);
  register_rows(b_sv_accessor_rows);
  register_rows(b_gv_io_accessor_rows);
  register_rows(b_aggregate_accessor_rows);
  // The position is the meaning: 0 is the null pointer, 1 undef, 2 yes and 3 no. Reordering the
  // entries would change what an index stands for.
  b_special_table[0] = nullptr;
  b_special_table[1] = &TN_sv_undef;
  b_special_table[2] = &TN_sv_yes;
  b_special_table[3] = &TN_sv_no;
  b_return_one(f, &TN_sv_yes);
}
