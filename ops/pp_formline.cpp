// formline: fills a compiled picture with its items and appends the lines
// to the format accumulator ($^A, or the page top while one is written).
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/op.h"
#include "core/debug.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "ops/format_picture.h"
#include "ops/pp.h"
#include "values/locale_hooks.h"
#include "values/mg.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Picture lines repeated by a double tilde are stopped once the
// accumulator holds this many lines and the last one equals the one
// before it.
constexpr int32_t kRunawayLines = 200;

// Vertical tab is not in this set, so a \v neither breaks a line nor is skipped as leading space.
// It still counts as a control byte below.
bool is_break_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Space (32) is not a control byte, so an item made only of spaces still counts as text. The
// unsigned parameter keeps bytes of 128 and above out of the range.
bool is_control(unsigned char c) { return c < 32; }

// The output position in the accumulator; positions are offsets, so the
// buffer may move when it grows.
class format_writer {
 public:
  // Starting at the current length makes each run append. Any front offset is undone first, so
  // that sv_PV and sv_LEN describe the whole buffer that room() measures against.
  explicit format_writer(SV* acc) : acc_(acc) {
    if ((acc->FLAGS & (POK | ROK | READONLY)) != POK) sv_force_string(acc, nullptr);
    sv_undo_offset_if_any();
    t_ = static_cast<size_t>(sv_CUR(acc));
  }

  // Room for n more bytes at the output position.
  char* room(size_t n) {
    // The extra byte is for the NUL that finish() writes. Growing by half again keeps repeated
    // appends cheap: at position 100 with n = 28, need is 129 and a 128-byte buffer grows to 193.
    // The returned pointer holds only until the next call that may grow the buffer.
    const size_t need = sv_checked_length(t_ + n, 1);
    if (need > static_cast<size_t>(sv_LEN(acc_))) sv_reserve(acc_, need + need / 2);
    return sv_PV(acc_) + t_;
  }
  void put(const char* bytes, size_t n) {
    std::memcpy(room(n), bytes, n);
    t_ += n;
  }
  void fill(char c, size_t n) {
    std::memset(room(n), c, n);
    t_ += n;
  }
  char* data() { return sv_PV(acc_); }
  size_t pos() const { return t_; }
  // Moving back drops text without erasing it: later writes overwrite the bytes, and sv_CUR
  // changes only in finish().
  void set_pos(size_t t) { t_ = t; }
  void advance(size_t n) { t_ += n; }
  // Makes the output position the accumulator's length.
  void finish() {
    room(0)[0] = '\0';
    sv_CUR(acc_) = static_cast<int32_t>(t_);
  }
  SV* accumulator() { return acc_; }

 private:
  void sv_undo_offset_if_any() {
    if (acc_->FLAGS & OOK) sv_undo_offset(acc_);
  }
  SV* acc_;
  size_t t_ = 0;
};

// The printed form of a number field of the given width: exactly width
// bytes, or '#' over the whole field when the number does not fit.
void put_number(format_writer& out, NV value, uint32_t width, uint32_t flags) {
  char small[64];
  // Declared at function level because text may point into it until the final put().
  std::string large;
  const int w = static_cast<int>(width);
  const int digits = static_cast<int>(flags & PIC_DECIMAL_DIGITS);
  const bool point = (flags & PIC_DECIMAL_POINT) != 0;
  // The width is only a minimum for snprintf, so a longer result means the number does not fit.
  // With width 5 and 2 digits, 3.14159 gives " 3.14" and is printed, while 12345.678 needs 8 bytes
  // and becomes "#####". The # flag keeps the decimal point even with 0 digits.
  int n = point ? std::snprintf(small, sizeof small, "%#*.*f", w, digits, value)
                : std::snprintf(small, sizeof small, "%*.0f", w, value);
  const char* text = small;
  // snprintf returns the full length even when it truncates, so one retry with n + 1 bytes is
  // enough.
  if (n >= static_cast<int>(sizeof small)) {
    large.resize(static_cast<size_t>(n) + 1);
    n = point ? std::snprintf(large.data(), large.size(), "%#*.*f", w, digits, value)
              : std::snprintf(large.data(), large.size(), "%*.0f", w, value);
    text = large.data();
  }
  if (n < 0 || static_cast<uint32_t>(n) != width)
    out.fill('#', width);
  else
    out.put(text, width);
}

// Only peeks at the argument; the handler of the code is what advances pc past it.
void trace_code(uint32_t code, const uint32_t* args) {
  if (code >= PIC_CODE_COUNT) {
    std::fprintf(stderr, "%-16s\n", "???");
  } else if (picture_code_has_arg(code)) {
    std::fprintf(stderr, "%-16s%ld\n", TN_picture_code_names[code], static_cast<long>(*args));
  } else {
    std::fprintf(stderr, "%-16s\n", TN_picture_code_names[code]);
  }
}

}  // namespace

// Runs the picture's program, a list of codes some of which are followed by one argument word.
// FETCH picks an item and its width, a CHECK code measures how much fits, and the padding, ITEM,
// CHOP and MORE codes work from those measurements, so their order in the program matters. The op
// either leaves one true value in place of its list or, for a repeating line, goes back to its
// argument ops.
OP* pp_formline(OP* op) {
  const int32_t mark = mark_pop();
  SV** item_slot = TN_argstack_base + mark + 1;
  SV** const last = TN_argstack_top;
  if (item_slot > last) fatal_error("Null picture in formline");
  SV* picture = *item_slot++;
  // The shared constants (undef, yes, no) are never compiled in place.
  if (sv_is_immortal(picture)) picture = sv_temp_copy(picture);
  const char* chop_chars = TN_chop_chars ? TN_chop_chars : "";
  const size_t chop_chars_len = std::strlen(chop_chars);
  const bool chopspace = std::memchr(chop_chars, ' ', chop_chars_len) != nullptr;

  const uint32_t* pc = format_picture_program(picture);
  if (!pc) {
    picture->FLAGS &= ~READONLY;
    format_compile_picture(picture);
    // The compiled program is found through the picture itself, so a later run with the same
    // picture skips the compile.
    pc = format_picture_program(picture);
  }
  const char* f = sv_PV(picture);
  const char* const f_end = f + sv_CUR(picture) + 1;  // the NUL is skipped too

  SV* const acc = TN_format_output;
  format_writer out(acc);
  // Only a first estimate that saves regrowth; the writes below ask for their own room.
  out.room(static_cast<size_t>(sv_CUR(picture)) + 1);
  const bool trace = (TN_debug_flags & dbg::f) != 0;

  size_t linemark = out.pos();
  int32_t lines = 0;
  bool gotsome = false;
  SV* item = nullptr;
  const char* item_text = nullptr;
  int32_t item_len = 0;
  uint32_t fieldsize = 0;
  int32_t itemsize = 0;
  // Differs from itemsize, which is what gets printed: chop_at is where the next piece of the item
  // begins. An offset stays valid if the item's buffer moves.
  int32_t chop_at = 0;  // offset into the item text

  for (;;) {
    const uint32_t code = *pc++;
    if (trace) trace_code(code, pc);
    switch (code) {
      case PIC_LINEMARK:
        // Start of the current output line: NEWLINE trims no further back than this, and BLANK
        // rolls back to it.
        linemark = out.pos();
        ++lines;
        gotsome = false;
        break;
      case PIC_LITERAL: {
        const uint32_t n = *pc++;
        const size_t avail = static_cast<size_t>(f_end - f);
        // Clamped so that a count in the program can't carry f beyond the picture's buffer.
        const size_t take = n < avail ? n : avail;
        out.put(f, take);
        f += take;
        break;
      }
      case PIC_SKIP: {
        const uint32_t n = *pc++;
        f += n < static_cast<size_t>(f_end - f) ? n : static_cast<size_t>(f_end - f);
        break;
      }
      case PIC_FETCH: {
        const uint32_t n = *pc++;
        f += n < static_cast<size_t>(f_end - f) ? n : static_cast<size_t>(f_end - f);
        fieldsize = n;
        if (item_slot <= last) {
          item = *item_slot++;
        } else {
          // A missing item prints as the shared "no" value, so the rest of the picture is still
          // laid out.
          item = &TN_sv_no;
          if (TN_warnings_on) warn_message("Not enough format arguments");
        }
        break;
      }
      case PIC_CHECKNL: {
        item_text = sv_string_of(item, &item_len);
        itemsize = item_len < static_cast<int32_t>(fieldsize) ? item_len
                                                               : static_cast<int32_t>(fieldsize);
        chop_at = itemsize;
        for (int32_t i = 0; i < itemsize; ++i) {
          const auto c = static_cast<unsigned char>(item_text[i]);
          if (!is_control(c)) {
            gotsome = true;
          } else if (c == '\n') {
            // Printing stops at the newline, but chop_at keeps the full measured length. For
            // "ab\ncd" in a field of 4, itemsize is 2 and chop_at is 4.
            itemsize = i;
            break;
          }
        }
        break;
      }
      case PIC_CHECKCHOP: {
        item_text = sv_string_of(item, &item_len);
        const auto* s = reinterpret_cast<const unsigned char*>(item_text);
        // The whole item fits, so no break point is searched for; only a carriage return shortens
        // what is printed.
        if (item_len <= static_cast<int32_t>(fieldsize)) {
          itemsize = item_len;
          chop_at = item_len;
          for (int32_t i = 0; i < item_len; ++i) {
            if (s[i] == '\r') {
              itemsize = i;
              break;
            }
            if (!is_control(s[i])) gotsome = true;
          }
        } else {
          const auto width = static_cast<int32_t>(fieldsize);
          chop_at = width;
          // The loop may look one byte past the field, which exists because the item is longer
          // than it. That lets a word that exactly fills the field stay whole: "hello world" at
          // width 5 finds the space at 5 and prints "hello". At width 8 the same space cuts off
          // "wo". With no break point, chop_at stays at the width and the word is split.
          for (int32_t i = 0; i < width || (i == width && is_break_space(s[i])); ++i) {
            const unsigned char c = s[i];
            if (is_break_space(c)) {
              if (chopspace) chop_at = i;
              if (c == '\r') break;
            } else {
              if (!is_control(c)) gotsome = true;
              // A break character such as '-' stays on this line, so the cut comes after it,
              // whereas a space is cut before.
              if (std::memchr(chop_chars, c, chop_chars_len)) chop_at = i + 1;
            }
          }
          itemsize = chop_at;
        }
        break;
      }
      case PIC_SPACE:
      case PIC_HALFSPACE: {
        int64_t arg = static_cast<int64_t>(fieldsize) - itemsize;
        if (arg > 0) {
          if (code == PIC_HALFSPACE) arg /= 2;
          // Shrinking the field by the padding written leaves the remainder for a later SPACE.
          // Centering 5 bytes in 10 writes 2 spaces here, the field becomes 8, and SPACE then adds
          // 3.
          fieldsize -= static_cast<uint32_t>(arg);
          out.fill(' ', static_cast<size_t>(arg));
        }
        break;
      }
      case PIC_ITEM: {
        char* t = out.room(static_cast<size_t>(itemsize));
        for (int32_t i = 0; i < itemsize; ++i) {
          const auto c = static_cast<unsigned char>(item_text[i]);
          // Control bytes become spaces one for one, so tabs or newlines inside an item don't
          // upset the column count.
          t[i] = is_control(c) ? ' ' : static_cast<char>(c);
        }
        out.advance(static_cast<size_t>(itemsize));
        break;
      }
      case PIC_CHOP: {
        // Removes the printed part from the caller's own variable, so a repeated line continues
        // with the rest. After "hello" from "hello world", at moves from 5 to 6 and the item
        // becomes "world".
        int32_t at = chop_at;
        if (chopspace) {
          while (at < item_len && is_break_space(static_cast<unsigned char>(item_text[at]))) ++at;
        }
        // With nothing consumed the item is left untouched, so it is not forced to a string and
        // its set magic does not run.
        if (at > 0) {
          char* own = sv_force_string(item, nullptr);
          sv_drop_front(item, own + at);
          if (item->FLAGS & SMG) mg_run_set(item);
        }
        break;
      }
      case PIC_LINEGLOB: {
        item_text = sv_string_of(item, &item_len);
        if (item_len > 0) {
          gotsome = true;
          int32_t n = item_len;
          for (int32_t i = 0; i < item_len; ++i) {
            if (item_text[i] != '\n') continue;
            // A final newline is left out of the output and not counted; the inner ones each add a
            // line. "a\nb\n" writes "a\nb" and raises lines by 1.
            if (i + 1 == item_len)
              n = i;
            else
              ++lines;
          }
          out.put(item_text, static_cast<size_t>(n));
          out.room(static_cast<size_t>(sv_CUR(picture)) + 1);
        }
        break;
      }
      case PIC_DECIMAL: {
        const uint32_t flags = *pc++;
        // An undefined value leaves gotsome alone, which lets a repeated line of numbers end. A
        // defined 0 counts as content.
        if ((flags & PIC_DECIMAL_CHOP) && !sv_defined_bits(item)) {
          out.fill(' ', fieldsize);
          break;
        }
        gotsome = true;
        const NV value = sv_number_of(item);
        if (op->private_ & opp::LOCALE) {
          if (!TN_numeric_is_user) numeric_locale_local();
        } else {
          numeric_locale_ensure_standard();
        }
        put_number(out, value, fieldsize, flags);
        break;
      }
      case PIC_NEWLINE: {
        // Steps over the picture's own line end, since the newline is written separately after the
        // trailing spaces are trimmed.
        if (f < f_end) ++f;
        size_t t = out.pos();
        const char* d = out.data();
        while (t > linemark && d[t - 1] == ' ') --t;
        out.set_pos(t);
        out.put("\n", 1);
        break;
      }
      case PIC_BLANK: {
        const uint32_t word = *pc++;
        // A line whose fields held nothing is withdrawn along with its count. For a repeating line
        // this is also how the repetition stops, as the program then carries on.
        if (!gotsome) {
          out.set_pos(linemark);
          --lines;
          break;
        }
        if (!word) break;
        // The next pass builds a new writer from the accumulator's length and starts its line
        // count at zero, so both must be stored before leaving.
        out.finish();
        fm_body* body = sv_fm(acc);
        const int32_t count = body->LINES + lines;
        if (count >= kRunawayLines) {
          const size_t len = out.pos() - linemark;
          const char* d = out.data();
          // The check that linemark is at least len keeps the comparison with the preceding line
          // inside the buffer.
          if (linemark >= len && std::memcmp(d + linemark - len, d + linemark, len) == 0) {
            body->LINES = count;
            return die_unwind("Runaway format");
          }
        }
        body->LINES = count;
        // The old arguments are dropped because the ops starting at first push them afresh, with
        // chopped items now shorter.
        TN_argstack_top = TN_argstack_base + mark;
        return static_cast<LISTOP*>(op)->first;
      }
      case PIC_MORE: {
        if (itemsize == 0) break;
        int32_t rest = chop_at;
        if (chopspace) {
          while (rest < item_len && is_break_space(static_cast<unsigned char>(item_text[rest])))
            ++rest;
        }
        // Only break space is left, so nothing is really cut off and no dots are needed.
        if (rest >= item_len) break;
        const int64_t arg = static_cast<int64_t>(fieldsize) - itemsize;
        if (arg > 0) {
          fieldsize -= static_cast<uint32_t>(arg);
          out.fill(' ', static_cast<size_t>(arg));
        }
        out.room(3);
        char* d = out.data();
        size_t s = out.pos() >= 3 ? out.pos() - 3 : 0;
        // If the field ends in three spaces, the dots move back to follow the text: "hello" padded
        // to 10 becomes "hello...  ". Otherwise they overwrite the last three bytes. The output
        // position does not change, so the columns hold.
        if (out.pos() >= 3 && std::memcmp(d + s, "   ", 3) == 0) {
          while (s > 0 && is_break_space(static_cast<unsigned char>(d[s - 1]))) --s;
        }
        std::memcpy(d + s, "...", 3);
        break;
      }
      case PIC_END:
      // An unknown code ends the run just as END does, keeping the lines written so far.
      default: {
        out.finish();
        sv_fm(acc)->LINES += lines;
        SV** top = argstack_room(TN_argstack_base + mark, 1);
        *++top = &TN_sv_yes;
        TN_argstack_top = top;
        return op->next;
      }
    }
  }
}
