// Start values of globals whose owners come later, and the compiler's entry
// point until the parser exists. All weak: the owner's definition wins.
#include "compiler/opcodes.h"
#include "core/lifecycle.h"

__attribute__((weak)) int32_t TN_exec_keep_fd_limit = 2;
__attribute__((weak)) uint32_t TN_assign_generation = 100;
__attribute__((weak)) int32_t TN_bytecode_overflow = 0;
__attribute__((weak)) int32_t TN_bytecode_obj_max = -1;
__attribute__((weak)) char* TN_output_field_sep = nullptr;
__attribute__((weak)) void* TN_tied_key_record = nullptr;

