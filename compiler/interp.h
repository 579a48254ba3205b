// The interpolation sub-lexer's own pieces below the entry points that
// compiler/lexer.h declares (lex_quote_start, lex_quote_enter,
// lex_quote_leave, scan_interp_const, lex_guess_subscript,
// lex_interp_state).
#pragma once

#include <cstdint>

#include "compiler/lexer.h"
#include "values/sv.h"

// Hint bits that turn on overloaded string and pattern constants.
constexpr uint32_t HINT_OVERLOAD_STRINGS = 0x8000;
constexpr uint32_t HINT_OVERLOAD_PATTERNS = 0x10000;

// The text part of scan_interp_const: copies the constant run that starts
// at start (escapes replaced, pattern escapes kept, transliteration ranges
// expanded) into a new plain string value left in *value, and returns the
// position where the run ends. When nothing was scanned *value is null and
// start is returned.
lex_pos interp_const_text(lex_pos start, SV** value);
