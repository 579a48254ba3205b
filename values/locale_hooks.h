// The numeric-locale switch that number formatting relies on (the rest of
// the locale state is in core/locale.h).
#pragma once

// The platform's numeric locale is now "C" (set at load).
extern bool TN_numeric_is_c;
// The platform's numeric locale is the user's one now.
extern bool TN_numeric_is_user;

// Switches the numeric locale to "C" unless it already is.
void numeric_locale_standard();
// Switches the numeric locale to the user's one unless it already is.
void numeric_locale_local();

// Formats and parses numbers in the standard locale.
inline void numeric_locale_ensure_standard() {
  if (!TN_numeric_is_c) numeric_locale_standard();
}
