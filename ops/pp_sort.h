// sort: the in-place quicksort every sort runs through, the script
// comparison it calls, and the state a running comparison uses.
#pragma once

#include <cstdint>

#include "values/sv.h"

struct OP;

// The first op of the script comparison being run; null for the string
// comparisons.
extern OP* TN_active_sort_sub;
// The globs of $a and $b in TN_sort_stash, the package of the last script
// comparison.
extern GV* TN_sort_a_glob;
extern GV* TN_sort_b_glob;
extern HV* TN_sort_stash;

// A comparison of two values: negative, zero or positive.
using sort_compare_fn = int (*)(SV* a, SV* b);

// Sorts the n values of p in place: median-of-three quicksort with a
// three-way partition, insertion sort below an adaptive size, and an
// explicit partition stack. The order of equal items and the result of an
// inconsistent comparison follow from the algorithm alone.
void sort_quick(SV** p, int32_t n, sort_compare_fn cmp);

// Sorts the n items when the sort block starting at start only compares
// two elements of one plain hash keyed by $a and $b ($h{$a} <=> $h{$b},
// $r->{$b} cmp $r->{$a}, ...) and running it could show nothing more: no
// -D flag, no magic, overloading or reference among the keys and values,
// numbers that are ordered, no missing element under -w. The order is the
// block's. False, with nothing sorted, when the block must run.
bool sort_by_hash_elements(OP* start, SV** items, int32_t n, const GV* a_glob, const GV* b_glob);

// Sorts the n items by their strings as sv_compare_bytes orders them
// (reversed: the other way round), each item's bytes read once: items
// that are all POK without magic, in a sort that runs no code. The order
// is the one sort_quick gives with that comparison.
void sort_by_string_bytes(SV** items, int32_t n, bool reversed);

// The script comparison: a and b placed in $a and $b, the comparison run
// on the sort level; its single numeric result as an integer.
int sort_compare_by_block(SV* a, SV* b);
