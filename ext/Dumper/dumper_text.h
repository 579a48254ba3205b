// Text helpers of the value dumper: quoting of names and keys, escaping
// inside single quotes and repetition.
#pragma once

#include <cstddef>
#include <string>

// True unless the text, up to its first NUL, is an optional leading "::"
// followed by identifiers joined by "::".
bool dumper_name_needs_quotes(const char* text, size_t len);
// Number of single quotes and backslashes in the len bytes.
size_t dumper_count_quotables(const char* text, size_t len);
// Appends the len bytes with a backslash before each single quote and
// backslash; returns the number of bytes appended.
size_t dumper_copy_escaped(std::string& out, const char* text, size_t len);
// Appends text n times (n <= 0: nothing).
void dumper_repeat_append(std::string& out, const std::string& text, long n);
