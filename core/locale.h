// The locale adopted from the environment at start: the case-fold table of
// the character locale, the collation locale with its transforms, and the
// numeric locale, kept at "C" except while an operation asks for the user's.
#pragma once

#include <cstdint>

// The numeric switch (numeric_locale_standard, numeric_locale_local and
// their flags) is declared with the conversions that use it.
#include "values/locale_hooks.h"

// Sets the locale from LC_ALL, LC_* and LANG. Warns (level above 1, or 1
// unless TARN_BADLANG is 0) when the environment's locale cannot be set.
// 1: the environment's locale is set; 0: fell back to "C"; -1: not even that.
int32_t locale_startup(int32_t print_warnings);

// The name is "C" or "POSIX".
bool locale_name_is_standard(const char* name);

// Rebuilds TN_locale_fold_table from the current character classes.
void build_locale_fold_table(const char* name);

// Collation: the locale's name (null: the standard one), whether it is "C"
// or "POSIX", its change count, and the size estimate of a transform
// (n bytes need at most n * factor + base).
extern char* TN_collation_locale_name;
extern bool TN_collation_is_c;
extern uint32_t TN_collation_generation;
extern int32_t TN_collation_factor;
extern int32_t TN_collation_base;
void set_collation_locale(const char* name);

// The transform of len bytes (four bytes of the generation, the transforms
// of the NUL-separated pieces, a NUL), freed by the caller, or null with
// *out_len 0 when it fails. *out_len excludes the generation and the NUL.
char* collation_transform(const char* bytes, int32_t len, int32_t* out_len);

// Numeric: the user's locale name (null: the standard one).
extern char* TN_numeric_locale_name;
void set_numeric_locale_name(const char* name);
