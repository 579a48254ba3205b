// Helpers shared by the scanners of quoted texts, here-documents, input
// operators and format pictures: the scanned-text value and its handling.
#pragma once

#include <cstdint>

#include "compiler/lexer.h"
#include "values/sv.h"

// Room a scanned text starts with.
constexpr int32_t SCAN_TEXT_START_SIZE = 79;
// The integer slot of a text that is taken literally.
constexpr int32_t SCAN_TEXT_LITERAL = -1;
// The flag bit that marks a replacement text as code (s///e).
constexpr uint32_t SCAN_TEXT_IS_CODE = 0x80000000u;

// A new SVt_PVIV text value: an empty plain string with room for 79 bytes
// and the given side-channel integer (IOK off).
SV* scan_text_new(int32_t delim);
// Frees the spare room of a text holding more than 5 bytes beyond its
// length + 1.
void scan_text_trim(SV* text);
// Puts a finished text in TN_scanned_text, or in TN_scanned_replacement
// when the first slot is taken.
void scan_text_store(SV* text);
// Turns a final CR LF or LF CR pair into one newline and a final lone CR
// into a newline; returns the new length.
int32_t scan_text_fix_line_end(char* text, int32_t len);
// The current statement's line number (the line being compiled).
uint32_t& scan_current_line();
// Lowers TN_construct_line to the current line.
void scan_note_construct_line();
// Keeps the text of the line buffer from start to end for the debugger.
void scan_keep_line(lex_pos start, lex_pos end);

// The numeric-literal scanner over a plain byte range: makes the constant
// op in TN_token_value and returns the position after the literal. Used by
// scan_num on the line buffer and by callers with a text of their own
// (the empty condition of for(;;) is the text "1").
const char* scan_num_bytes(const char* start, const char* end);
// The value of the numeric literal at start (through the overloaded-
// constant hook when one applies); *after gets the position after it.
SV* scan_number_value(const char* start, const char* end, const char** after);
