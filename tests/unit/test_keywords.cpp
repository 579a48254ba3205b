// The keyword lookup: numbers, signs, near misses and deprecation warnings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/keywords.h"
#include "compiler/opcodes.h"
#include "core/messages.h"

namespace {

// Checks the lookup that turns a word into a signed keyword code: the sign, the 0 given for words
// that are no builtins, and the deprecation texts on stderr. code_of measures a whole word and
// passes its length on; stderr_of wraps it, sets the global warnings flag for one lookup and hands
// back the captured text. Tests that need a length shorter than the word call lex_keyword_code
// themselves. The last test skips the lookup and reads the entry table, which is indexed by
// keyword number.
int32_t code_of(const char* w) {
  return lex_keyword_code(w, static_cast<int32_t>(std::strlen(w)));
}

// Runs the lookup with warnings set as given; returns what it wrote to stderr.
std::string stderr_of(const char* w, bool warnings, int32_t* code) {
  // The flag is a global that other tests read too, so the old value is put back before returning.
  const bool saved = TN_warnings_on;
  TN_warnings_on = warnings;
  // Capturing starts right before the lookup, so the text holds nothing but what this one lookup
  // wrote. The code goes out through the pointer because the return value is that text.
  testing::internal::CaptureStderr();
  *code = code_of(w);
  std::string out = testing::internal::GetCapturedStderr();
  TN_warnings_on = saved;
  return out;
}

struct Case {
  const char* word;
  int32_t code;
};

TEST(Keywords, SampleWordsYieldTheirSignedNumbers) {
  // The sign is part of the expected value: "chop" gives 30 but "cmp" gives -36, so a lookup that
  // returned only the magnitude fails here.
  const Case cases[] = {
      {"__FILE__", -1},   {"__LINE__", -2},   {"__PACKAGE__", -3}, {"__DATA__", 4},
      {"__END__", 5},     {"AUTOLOAD", 6},    {"BEGIN", 7},        {"CORE", -8},
      {"DESTROY", 9},     {"END", 10},        {"INIT", 14},        {"abs", -18},
      {"accept", -19},    {"chomp", 29},      {"chop", 30},        {"cmp", -36},
      {"do", 46},         {"dump", -47},      {"eq", -58},         {"eval", 59},
      {"getc", -73},      {"getppid", -86},   {"getpgrp", -85},    {"getprotobynumber", -89},
      {"gethostbyaddr", -77}, {"glob", 99},   {"lock", -121},      {"m", 125},
      {"my", 132},        {"ne", -133},       {"q", 151},          {"qw", 155},
      {"s", 174},         {"sort", 202},      {"sub", 210},        {"tr", 225},
      {"use", 237},       {"wantarray", -243}, {"write", -246},    {"x", -247},
      {"xor", -248},      {"y", 249},
  };
  for (const Case& c : cases) EXPECT_EQ(code_of(c.word), c.code) << c.word;
}

TEST(Keywords, NearMissesAreNoBuiltins) {
  // The misses are words cut short ("ab", "getpp"), words run on ("absx", "yy"), words in the
  // wrong case ("Abs", "begin") and the empty word, whose length is 0.
  const char* const misses[] = {
      "",          "get",      "gets",     "absx",      "ab",       "chompx",
      "__END",     "__END__x", "_",        "yy",        "xo",       "xorx",
      "Abs",       "ABS",      "Eq",       "eQ",        "Core",     "core",
      "begin",     "Begin",    "getppidx", "getpp",     "endprotoentx", "z",
      "elsi",      "foreachx", "__file__", "AUTOLOADx", "lengthy",  "getprotobynumbers",
  };
  for (const char* w : misses) EXPECT_EQ(code_of(w), 0) << '"' << w << '"';
}

TEST(Keywords, LengthDecidesNotTheTerminator) {
  // The caller's length counts, even inside a longer buffer.
  EXPECT_EQ(lex_keyword_code("absolute", 3), -18);
  // Four bytes of "forked" are "fork", so the bytes after the given length play no part.
  EXPECT_EQ(lex_keyword_code("forked", 4), -69);
  EXPECT_EQ(lex_keyword_code("format", 3), 67);
  // The first three bytes spell "for" and give 67; one byte more makes "form", which is no
  // keyword.
  EXPECT_EQ(lex_keyword_code("format", 4), 0);
}

TEST(Keywords, UpperCaseOperatorsWarnAndYieldTheLowerCaseCode) {
  const Case cases[] = {{"EQ", -58}, {"NE", -133}, {"GT", -103},
                        {"GE", -72}, {"LT", -124}, {"LE", -115}};
  for (const Case& c : cases) {
    int32_t code = 0;
    // The quiet run comes first and must yield the same code as the loud one: the flag decides
    // about the message, not about the result.
    const std::string quiet = stderr_of(c.word, false, &code);
    EXPECT_EQ(code, c.code) << c.word;
    EXPECT_EQ(quiet, "") << c.word;
    const std::string loud = stderr_of(c.word, true, &code);
    EXPECT_EQ(code, c.code) << c.word;
    // rfind with position 0 can match only at the start, so this is a prefix test and whatever
    // follows "is deprecated" is left open.
    EXPECT_EQ(loud.rfind("Use of " + std::string(c.word) + " is deprecated", 0), 0u)
        << c.word << ": " << loud;
  }
}

TEST(Keywords, EveryLookupWarnsAgain) {
  int32_t code = 0;
  const bool saved = TN_warnings_on;
  TN_warnings_on = true;
  // One capture spans both lookups. A lookup that remembered having warned would leave a count of
  // 1 instead of 2.
  testing::internal::CaptureStderr();
  code = code_of("LT");
  code = code_of("LT");
  std::string out = testing::internal::GetCapturedStderr();
  TN_warnings_on = saved;
  EXPECT_EQ(code, -124);
  size_t count = 0;
  for (size_t p = out.find("Use of LT is deprecated"); p != std::string::npos;
       p = out.find("Use of LT is deprecated", p + 1))
    ++count;
  EXPECT_EQ(count, 2u) << out;
}

TEST(Keywords, ElseifWarnsEvenWithWarningsOff) {
  for (bool warnings : {false, true}) {
    // Starting at 1 shows that the 0 checked below was really written by the lookup.
    int32_t code = 1;
    const std::string out = stderr_of("elseif", warnings, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.rfind("elseif should be elsif", 0), 0u) << out;
  }
}

TEST(Keywords, OurWarnsOnlyWithWarningsOn) {
  int32_t code = 1;
  EXPECT_EQ(stderr_of("our", false, &code), "");
  EXPECT_EQ(code, 0);
  const std::string out = stderr_of("our", true, &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out.rfind("Use of reserved word \"our\" is deprecated", 0), 0u) << out;
}

TEST(Keywords, OrdinaryWordsNeverWarn) {
  // Several of these sit next to a word that does warn: "ours" beside "our", "EQx" beside "EQ",
  // "elsif" beside "elseif".
  for (const char* w : {"eq", "abs", "elsif", "ours", "else", "EQx", "nonword"}) {
    int32_t code = 0;
    EXPECT_EQ(stderr_of(w, true, &code), "") << w;
  }
}

TEST(Keywords, EntriesCarryTheActionsOpTypes) {
  EXPECT_EQ(TN_keyword_entries[KEY_cmp].action, KWACT_EQOP);
  EXPECT_EQ(TN_keyword_entries[KEY_cmp].value, OP_scmp);
  EXPECT_EQ(TN_keyword_entries[KEY_printf].action, KWACT_LIST_REF);
  EXPECT_EQ(TN_keyword_entries[KEY_printf].value, OP_prtf);
  EXPECT_EQ(TN_keyword_entries[KEY_times].action, KWACT_FUNC0);
  EXPECT_EQ(TN_keyword_entries[KEY_times].value, OP_tms);
  EXPECT_EQ(TN_keyword_entries[KEY_readpipe].action, KWACT_UNIOP);
  EXPECT_EQ(TN_keyword_entries[KEY_readpipe].value, OP_backtick);
  // For an upper-case operator the value is the number of the lower-case keyword, not an op type
  // as in the entries above.
  EXPECT_EQ(TN_keyword_entries[KEY_EQ].value, KEY_eq);
  // The last keyword has the count itself as its number, so a table indexed by keyword number
  // needs KEYWORD_COUNT + 1 slots.
  EXPECT_EQ(KEY_y, KEYWORD_COUNT);
}

}  // namespace
