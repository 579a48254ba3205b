// The quicksort of values with a comparison function.
#include "ops/pp_sort.h"
#include "ops/pp_sort_quick.h"

void sort_quick(SV** p, int32_t n, sort_compare_fn cmp) { sort_quick_of(p, n, cmp); }
