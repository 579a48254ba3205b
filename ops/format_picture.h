// Format pictures: the program a picture compiles to and the compiler.
//
// A picture text is translated once into a list of codes, each followed
// by its argument word when it has one, and kept on the picture value's
// 'f' magic (the value carries COMPILED while it is valid); assigning the
// value drops it. The formline op runs the program over its items.
#pragma once

#include <cstdint>

#include "values/sv.h"

enum picture_code : uint32_t {
  PIC_END = 0,        // finishes the accumulator and the op
  PIC_LINEMARK = 1,   // start of an output line
  PIC_LITERAL = 2,    // arg: picture bytes copied
  PIC_SKIP = 3,       // arg: picture bytes skipped
  PIC_FETCH = 4,      // arg: field width; takes the next item
  PIC_CHECKNL = 5,    // measures an "@" item up to a newline
  PIC_CHECKCHOP = 6,  // measures a "^" item up to a break point
  PIC_SPACE = 7,      // pads the free width
  PIC_HALFSPACE = 8,  // pads half the free width (centred)
  PIC_ITEM = 9,       // copies the measured item
  PIC_CHOP = 10,      // removes the printed part from the item
  PIC_LINEGLOB = 11,  // copies the whole item, all of its lines
  PIC_DECIMAL = 12,   // arg: flags; prints a number
  PIC_NEWLINE = 13,   // ends an output line
  PIC_BLANK = 14,     // arg: repeat word; drops or repeats the line
  PIC_MORE = 15,      // marks a truncated field with "..."
};
constexpr uint32_t PIC_CODE_COUNT = 16;

// The names the format trace prints, indexed by code.
extern const char* const TN_picture_code_names[PIC_CODE_COUNT];

// True for the codes followed by an argument word.
inline bool picture_code_has_arg(uint32_t code) {
  return code == PIC_LITERAL || code == PIC_SKIP || code == PIC_FETCH || code == PIC_DECIMAL ||
         code == PIC_BLANK;
}

// DECIMAL flags: the field began with "^", it has a decimal point; the low
// byte is the number of digits after the point.
constexpr uint32_t PIC_DECIMAL_CHOP = 0x200;
constexpr uint32_t PIC_DECIMAL_POINT = 0x100;
constexpr uint32_t PIC_DECIMAL_DIGITS = 0xff;

// Compiles the picture value in place (its tildes become spaces) and
// returns it; dies "Null picture in formline" for an empty picture.
SV* format_compile_picture(SV* picture);

// The program of a compiled picture whose text is still the one it was
// compiled from, or null (then it must be compiled again).
const uint32_t* format_picture_program(SV* picture);
