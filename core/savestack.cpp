// Save-stack and scope-stack globals; alloc_stacks creates the arrays.
#include "core/savestack.h"

save_word* TN_save_entries = nullptr;
int32_t TN_save_top = 0;
int32_t TN_save_capacity = 0;

int32_t* TN_scope_marks = nullptr;
int32_t TN_scope_depth = 0;
int32_t TN_scope_capacity = 0;
