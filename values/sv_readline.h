// Reading one record of a standard I/O stream into a value, as $/ asks.
#pragma once

#include <cstdint>
#include <cstdio>

#include "values/sv.h"

// The value of $/: undefined reads the whole stream, the empty string
// reads paragraphs, a reference to a positive integer n reads records of n
// bytes and any other value's string is the separator. A reference to an
// integer of 0 or less reads the whole stream.
extern SV* TN_record_sep;

// Reads one record from stream into sv. With append 0 the record replaces
// the value's contents; with append n (the value's present length) the
// first n bytes are kept and the record follows them. Returns the value's
// string, or null when nothing was read. A read error ends the record as
// the end of the stream does. Set magic is the caller's to run.
char* sv_read_line(SV* sv, FILE* stream, int32_t append);
