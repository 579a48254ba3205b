// The picture compiler: picture text to the program formline runs.
#include <vector>

#include "core/messages.h"
#include "ops/format_picture.h"
#include "values/mg.h"
#include "values/sv_coerce.h"

// Compiles a picture into a flat array of code words, some followed by one argument word, and
// keeps it as 'f' magic on the picture scalar. format_compile_picture runs picture_compiler over
// the scalar's own text, then stores the words behind a header holding the text length.
// format_picture_program later hands back the words after that header, or null if the scalar no
// longer carries a program made for text of that length.
const char* const TN_picture_code_names[PIC_CODE_COUNT] = {
    "END",   "LINEMARK", "LITERAL", "SKIP",     "FETCH",   "CHECKNL", "CHECKCHOP", "SPACE",
    "HALFSPACE", "ITEM", "CHOP",    "LINEGLOB", "DECIMAL", "NEWLINE", "BLANK",     "MORE",
};

namespace {

// The magic record keeps the text length the program was made for, then
// the program words up to and including END.
constexpr size_t kHeaderWords = 1;

// One left-to-right pass. The text must be writable, because tildes are blanked in place, and must
// end in a NUL at end_, which closes the last line and stops every lookahead.
class picture_compiler {
 public:
  picture_compiler(char* text, int32_t len) : s_(text), end_(text + len) {}

  void run() {
    char* p = s_;
    // base marks the first byte no emitted code covers yet; spaces counts the blanks directly
    // before p, so that trailing ones can be split off at the line's end.
    char* base = s_;
    uint32_t spaces = 0;
    bool postspace = false;
    bool noblank = false;
    bool repeat = false;
    size_t linepc = prog_.size();
    emit(PIC_LINEMARK);
    for (;;) {
      const char c = *p++;
      switch (c) {
        case '~':
          // The second tilde becomes a blank that the next turn counts, so both end up as ordinary
          // spaces in the text.
          if (*p == '~') {
            repeat = true;
            *p = ' ';
          }
          noblank = true;
          p[-1] = ' ';
          ++spaces;
          continue;
        case ' ':
        case '\t':
          ++spaces;
          continue;
        case '\n':
        case '\0': {
          // False only for the NUL at end_; a NUL inside the text ends a line just as a newline
          // does.
          const bool more_text = p <= end_;
          // The 1 is the terminator. For "ab  " and a newline, p - base is 5 and spaces is 2,
          // giving LITERAL 2, SKIP 2, NEWLINE.
          const uint32_t literal = static_cast<uint32_t>(p - base) - spaces - 1;
          if (literal) {
            if (postspace) emit(PIC_SPACE);
            emit(PIC_LITERAL, literal);
          }
          postspace = false;
          // The skip covers the trailing blanks, and the final NUL itself.
          const uint32_t skip = more_text ? spaces : spaces + 1;
          if (skip) emit(PIC_SKIP, skip);
          spaces = 0;
          if (more_text) emit(PIC_NEWLINE);
          // With repeat, the word is the line's program length from LINEMARK through this
          // argument. "~~ ^<<<" and a newline take 9 words up to NEWLINE, so the argument is 11.
          if (noblank) {
            // Only whether the word is non-zero matters to the runner.
            const uint32_t word = repeat ? static_cast<uint32_t>(prog_.size() + 2 - linepc) : 0;
            emit(PIC_BLANK, word);
          }
          if (p < end_) {
            linepc = prog_.size();
            emit(PIC_LINEMARK);
            noblank = repeat = false;
            base = p;
            continue;
          }
          emit(PIC_END);
          return;
        }
        case '@':
        case '^':
          field(c == '^', p, base, postspace);
          spaces = 0;
          continue;
        default:
          spaces = 0;
          continue;
      }
    }
  }

  const std::vector<uint32_t>& program() const { return prog_; }

 private:
  void emit(uint32_t code) { prog_.push_back(code); }
  void emit(uint32_t code, uint32_t arg) {
    prog_.push_back(code);
    prog_.push_back(arg);
  }

  // A field starting at p[-1]; p and base move past it.
  void field(bool chop, char*& p, char*& base, bool& postspace) {
    char* const start = p - 1;
    // Padding owed by the previous field is emitted only once something follows it; at a line's
    // end it is dropped. "@<<< @>>>" gives FETCH 4, CHECKNL, ITEM, SPACE, LITERAL 1, FETCH 4,
    // CHECKNL, SPACE, ITEM.
    if (postspace) {
      emit(PIC_SPACE);
      postspace = false;
    }
    if (start > base) emit(PIC_LITERAL, static_cast<uint32_t>(start - base));
    if (*p == '*') {
      // The fetch skips the two picture bytes of the field.
      ++p;
      emit(PIC_FETCH, static_cast<uint32_t>(p - start));
      emit(PIC_LINEGLOB);
    } else if (*p == '#' || (*p == '.' && p[1] == '#')) {
      // "@##.##" yields FETCH 6 and a DECIMAL word of PIC_DECIMAL_POINT with count 2. "@##." still
      // sets the point flag, with count 0. The count is capped because it shares the word with the
      // flags.
      uint32_t flags = chop ? PIC_DECIMAL_CHOP : 0;
      while (*p == '#') ++p;
      if (*p == '.') {
        const char* digits = ++p;
        while (*p == '#') ++p;
        uint32_t count = static_cast<uint32_t>(p - digits);
        if (count > PIC_DECIMAL_DIGITS) count = PIC_DECIMAL_DIGITS;
        flags |= PIC_DECIMAL_POINT | count;
      }
      emit(PIC_FETCH, static_cast<uint32_t>(p - start));
      emit(PIC_DECIMAL, flags);
    } else {
      // Alignment decides where padding goes: before the item for '>', half before and the rest
      // owed through postspace for '|', all of it owed for '<' or a bare field.
      uint32_t pad = 0;
      if (*p == '>') {
        while (*p == '>') ++p;
        pad = PIC_SPACE;
      } else if (*p == '|') {
        while (*p == '|') ++p;
        pad = PIC_HALFSPACE;
        postspace = true;
      } else {
        while (*p == '<') ++p;
        postspace = true;
      }
      bool more = false;
      if (p[0] == '.' && p[1] == '.' && p[2] == '.') {
        p += 3;
        more = true;
      }
      // The width counts every picture byte of the field, including the leading '@' or '^' and any
      // "...".
      emit(PIC_FETCH, static_cast<uint32_t>(p - start));
      emit(chop ? PIC_CHECKCHOP : PIC_CHECKNL);
      if (pad) emit(pad);
      emit(PIC_ITEM);
      if (more) emit(PIC_MORE);
      if (chop) emit(PIC_CHOP);
    }
    base = p;
  }

  char* s_;
  char* end_;
  std::vector<uint32_t> prog_;
};

}  // namespace

SV* format_compile_picture(SV* picture) {
  int32_t len = 0;
  char* text = sv_force_string(picture, &len);
  if (len == 0) fatal_error("Null picture in formline");
  picture_compiler compiler(text, len);
  // This changes the picture's own text: a second compile of the same buffer would find blanks
  // where the tildes were.
  compiler.run();
  const std::vector<uint32_t>& prog = compiler.program();
  std::vector<uint32_t> stored(kHeaderWords + prog.size());
  stored[0] = static_cast<uint32_t>(len);
  std::copy(prog.begin(), prog.end(), stored.begin() + kHeaderWords);
  // An earlier program goes first, so the lookup by 'f' cannot find a stale one.
  sv_detach_magic(picture, 'f');
  sv_attach_magic(picture, nullptr, 'f', reinterpret_cast<const char*>(stored.data()),
                  static_cast<int32_t>(stored.size() * sizeof(uint32_t)));
  picture->FLAGS |= COMPILED;
  return picture;
}

const uint32_t* format_picture_program(SV* picture) {
  if (!(picture->FLAGS & COMPILED) || !(picture->FLAGS & POK)) return nullptr;
  const magic_record* mg = mg_lookup(picture, 'f');
  // The smallest usable record is the header plus one code word; LEN is in bytes.
  if (!mg || !mg->PTR || mg->LEN < static_cast<int32_t>(2 * sizeof(uint32_t))) return nullptr;
  const auto* words = reinterpret_cast<const uint32_t*>(mg->PTR);
  if (words[0] != static_cast<uint32_t>(sv_CUR(picture))) return nullptr;
  // The result points into the magic record, so it must not be used after the picture is compiled
  // again.
  return words + kHeaderWords;
}
