// Token numbers shared by the tokenizer and the parser, and the parser's
// value cell. A single-character token is its character code; 0 is the end
// of input; 256 the error token. The grammar file declares the named tokens
// in this order, and the parser generator checks that they agree.
#pragma once

#include <cstdint>

struct OP;

namespace tok {
enum : int32_t {
  END_OF_INPUT = 0,
  ERROR = 256,
  WORD = 257,
  METHOD,
  FUNCMETH,
  THING,
  PMFUNC,
  PRIVATEREF,
  FUNC0SUB,
  UNIOPSUB,
  LSTOPSUB,
  LABEL,  // 266
  FORMAT,
  SUB,
  ANONSUB,
  PACKAGE,
  USE,  // 271
  WHILE,
  UNTIL,
  IF,
  UNLESS,
  ELSE,
  ELSIF,
  CONTINUE,
  FOR,  // 279
  LOOPEX,
  DOTDOT,
  FUNC0,
  FUNC1,
  FUNC,
  UNIOP,
  LSTOP,  // 286
  RELOP,
  EQOP,
  MULOP,
  ADDOP,
  DOLSHARP,
  DO,
  HASHBRACK,
  NOAMP,
  LOCAL,
  MY,  // 296
  OROP,
  ANDOP,
  NOTOP,
  ASSIGNOP,  // 300
  OROR,
  ANDAND,
  BITOROP,
  BITANDOP,
  SHIFTOP,
  MATCHOP,
  UMINUS,
  REFGEN,
  POWOP,  // 309
  PREINC,
  PREDEC,
  POSTINC,
  POSTDEC,
  ARROW,  // 314
  MAX_TOKEN = ARROW,
};
}  // namespace tok

// The value that travels with a token and sits on the parser's value stack:
// an integer (op type, line, flags), an op or a text. Pointer-sized.
// The pointer comes first: an empty cell (parse_cell{}) is all zero bits,
// so it reads as a null op or text whichever member a rule takes.
union parse_cell {
  OP* opval;
  char* pval;
  int32_t ival;
};
static_assert(sizeof(parse_cell) == sizeof(void*));

// The token's value left by the tokenizer for the parser.
extern parse_cell TN_token_value;
