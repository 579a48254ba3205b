// pack: turns a list of values into a binary string as a template directs.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/messages.h"
#include "core/numutil.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_pack.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

namespace {

// The result under construction and the items still to consume. Short
// results stay in the local buffer; longer ones move to a heap string.
struct packer {
  // Written only by flush, so every path that ends packing, including the fatal ones, must call
  // flush first to leave a result.
  SV* target;
  SV** item;
  SV** items_end;
  // Points at small or at the data of big, which is why a packer cannot be copied: the copy would
  // point into the original.
  char* buf;
  size_t len = 0;
  size_t cap;
  char small[192];
  std::string big;

  packer(SV* t, SV** first, SV** end) : target(t), item(first), items_end(end), buf(small),
                                        cap(sizeof small) {}
  packer(const packer&) = delete;
  packer& operator=(const packer&) = delete;

  // When the items run out, or a slot is null, the false value stands in, so callers never handle
  // a null item.
  SV* next_item() {
    SV* sv = item < items_end ? *item++ : nullptr;
    return sv ? sv : &TN_sv_no;
  }
  uint64_t items_left() const {
    return item < items_end ? static_cast<uint64_t>(items_end - item) : 0;
  }
  // Room for extra more bytes, within the 32-bit limit of strings; the
  // bytes are not cleared.
  char* grow(uint64_t extra) {
    const size_t need = sv_checked_length(len, extra);
    if (need > cap) {
      // Doubling keeps repeated small appends cheap: one byte beyond a full 192 gives 384. When
      // doubling would pass INT32_MAX, the exact need is used.
      size_t wider = cap * 2 > need ? cap * 2 : need;
      if (wider > static_cast<size_t>(INT32_MAX)) wider = need;
      // Only the first move has to copy from small; later resizes of big keep its bytes
      // themselves.
      if (buf == small) {
        big.resize(wider);
        std::memcpy(big.data(), small, len);
      } else {
        big.resize(wider);
      }
      buf = big.data();
      cap = wider;
    }
    // The pointer holds only until the next grow, which may move the buffer.
    char* at = buf + len;
    len = need;
    return at;
  }
  void append(const char* bytes, size_t n) { std::memcpy(grow(n), bytes, n); }
  // Leaves what was packed so far in the target.
  void flush() { sv_set_bytes(target, buf, len); }
};

const char* string_of(SV* sv, int32_t* len) {
  const char* s = sv_string_of(sv, len);
  if (!s) {
    *len = 0;
    return "";
  }
  return s;
}

// The number as a single, overflowing to the infinities as the hardware
// would rather than by an undefined conversion.
float to_single(double d) {
  // A NaN fails both comparisons and reaches the plain cast; 1e39 becomes infinity.
  constexpr double max = std::numeric_limits<float>::max();
  if (d > max) return std::numeric_limits<float>::infinity();
  if (d < -max) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// Copying bytes, in the host's order, avoids a misaligned store, since a field can start at any
// offset of the result.
void put16(char* at, uint16_t v) { std::memcpy(at, &v, 2); }
void put32(char* at, uint32_t v) { std::memcpy(at, &v, 4); }

// The next item's string, and the letter's count ('*': the string's length).
struct text_item {
  const char* s;
  uint64_t len;
  uint64_t count;
  // The part of the count that the string can supply; the rest is padding.
  uint64_t used() const { return count < len ? count : len; }
};

text_item next_text(packer& pk, const pack_count& c) {
  int32_t len = 0;
  const char* s = string_of(pk.next_item(), &len);
  const auto have = static_cast<uint64_t>(len);
  return text_item{s, have, c.star ? have : c.n};
}

// Appends n NUL bytes; returns where they start.
unsigned char* grow_zeroed(packer& pk, uint64_t n) {
  auto* at = reinterpret_cast<unsigned char*>(pk.grow(n));
  std::memset(at, 0, n);
  return at;
}

// Cuts or pads the string to the count: "abc" under A5 gets two spaces, under a5 two NULs, and
// under a2 becomes "ab". With '*' the count equals the length, so neither happens.
void pack_text(packer& pk, unsigned char letter, const pack_count& c) {
  const text_item t = next_text(pk, c);
  const char* s = t.s;
  const uint64_t count = t.count;
  const uint64_t have = t.len;
  char* at = pk.grow(count);
  if (have >= count) {
    std::memcpy(at, s, count);
  } else {
    std::memcpy(at, s, have);
    std::memset(at + have, letter == 'A' ? ' ' : '\0', count - have);
  }
}

// Takes the lowest bit of each character, so '0' gives 0 and '1' gives 1. B fills a byte from the
// high bit and b from the low one: "10101010" becomes 0xAA with B and 0x55 with b.
void pack_bits(packer& pk, unsigned char letter, const pack_count& c) {
  const text_item t = next_text(pk, c);
  const char* s = t.s;
  unsigned char* at = grow_zeroed(pk, (t.count + 7) / 8);
  const uint64_t bits = t.used();
  uint32_t acc = 0;
  uint64_t i = 0;
  for (; i < bits; ++i) {
    const uint32_t bit = static_cast<unsigned char>(s[i]) & 1u;
    if (letter == 'B')
      acc = (acc << 1) | bit;
    else
      acc = (acc >> 1) | (bit << 7);
    if ((i & 7) == 7) {
      *at++ = static_cast<unsigned char>(acc & 0xff);
      acc = 0;
    }
  }
  // A last group of fewer than eight bits is moved to its end of the byte. "101" under B3 leaves
  // acc at 5, and shifting by 5 gives 0xA0; under b3 acc is 0xA0 and becomes 5.
  if (i & 7) {
    const uint32_t missing = 8 - static_cast<uint32_t>(i & 7);
    *at = static_cast<unsigned char>((letter == 'B' ? acc << missing : acc >> missing) & 0xff);
  }
}

// The low four bits of 'a' or 'A' are 1, and adding 9 gives 10. Other characters are not rejected:
// 'g' wraps round to 0.
uint32_t hex_nibble(unsigned char ch) {
  const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
  return letter ? ((ch & 15u) + 9u) & 15u : ch & 15u;
}

// H puts the first digit of each pair in the high half, h in the low half: "abc" gives AB C0 with
// H3 and BA 0C with h3. The bytes must start at zero because the digits are ORed in.
void pack_hex(packer& pk, unsigned char letter, const pack_count& c) {
  const text_item t = next_text(pk, c);
  const char* s = t.s;
  unsigned char* at = grow_zeroed(pk, (t.count + 1) / 2);
  const uint64_t digits = t.used();
  for (uint64_t i = 0; i < digits; ++i) {
    const uint32_t nib = hex_nibble(static_cast<unsigned char>(s[i]));
    const bool first = (i & 1) == 0;
    const uint32_t shift = (letter == 'H') == first ? 4 : 0;
    at[i / 2] = static_cast<unsigned char>(at[i / 2] | (nib << shift));
  }
}

// The count of a repeating letter: the items left for '*'.
uint64_t repeat_count(const packer& pk, const pack_count& c) {
  return c.star ? pk.items_left() : c.n;
}

// Writes count fields of one width, four bytes unless the letter says otherwise. The room for all
// fields is taken before the first conversion, so the write pointer stays valid throughout the
// loop.
void pack_integers(packer& pk, unsigned char letter, uint64_t count) {
  size_t width = 4;
  if (letter == 'c' || letter == 'C') width = 1;
  else if (letter == 's' || letter == 'S' || letter == 'n' || letter == 'v') width = 2;
  else if (letter == 'd' || letter == 'D') width = 8;
  if (count > (uint64_t{INT32_MAX} / width)) sv_out_of_memory();
  char* at = pk.grow(count * width);
  for (uint64_t k = 0; k < count; ++k, at += width) {
    SV* sv = pk.next_item();
    switch (letter) {
      case 'c':
      // Only the low byte is kept: 300 is stored as 44 and -1 as 255.
      case 'C': *at = static_cast<char>(static_cast<uint32_t>(sv_integer_of(sv)) & 0xff); break;
      case 's':
      case 'S':
      case 'v': put16(at, static_cast<uint16_t>(static_cast<uint32_t>(sv_integer_of(sv)))); break;
      case 'n':
        put16(at, swap_short(static_cast<uint16_t>(static_cast<uint32_t>(sv_integer_of(sv)))));
        break;
      case 'i':
      case 'l': put32(at, static_cast<uint32_t>(sv_integer_of(sv))); break;
      case 'I':
      case 'L':
      // Read as unsigned, unlike i and l, so that values above 2147483647 keep their 32 bits.
      case 'V': put32(at, sv_unsigned_of(sv)); break;
      case 'N': put32(at, to_network_long(sv_unsigned_of(sv))); break;
      case 'f':
      case 'F': {
        const float f = to_single(sv_number_of(sv));
        std::memcpy(at, &f, 4);
        break;
      }
      default: {  // d, D
        const double d = sv_number_of(sv);
        std::memcpy(at, &d, 8);
        break;
      }
    }
  }
}

// Writes where the item's string lies, not its bytes, so the result is useful only while the item
// keeps that buffer. TN_sv_undef gives a null address and is not recorded.
void pack_address(packer& pk) {
  SV* sv = pk.next_item();
  const char* address = nullptr;
  if (sv != &TN_sv_undef) {
    if (TN_warnings_on && (sv->FLAGS & (TEMP | PADTMP)))
      warn_message("Attempt to pack pointer to temporary value");
    int32_t len = 0;
    address = (sv->FLAGS & (POK | IOK | NOK)) ? sv_string_of(sv, &len) : sv_force_string(sv, &len);
    // Recording the address is what lets pack_address_lookup accept it later.
    pack_address_note(sv, address);
  }
  const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
  std::memcpy(pk.grow(8), &bits, 8);
}

void pack_uuencode(packer& pk, const pack_count& c) {
  int32_t len = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(string_of(pk.next_item(), &len));
  // Three bytes become four characters, so the line length is rounded down to a multiple of 3 and
  // only the last line needs padding. A count of 50 gives 48, and 100 gives 99, then 63.
  uint64_t line = c.star || c.n <= 1 ? 45 : c.n / 3 * 3;
  if (line < 3) line = 45;   // a count of 2 would make empty lines
  if (line > 63) line = 63;  // the longest line its length character can tell
  std::string lines;
  for (uint64_t at = 0; at < static_cast<uint64_t>(len); at += line) {
    const uint64_t rest = static_cast<uint64_t>(len) - at;
    const size_t n = static_cast<size_t>(rest < line ? rest : line);
    lines.clear();
    uu_encode_line(lines, s + at, n);
    pk.append(lines.data(), lines.size());
  }
}

[[noreturn]] void ber_fail(packer& pk, const char* message) {
  pk.flush();
  fatal_error(message);
}

// Writes the 32-bit value in base 128, most significant digit first.
void ber_small(packer& pk, uint32_t v) {
  // Five digits of seven bits hold 35 bits, enough for any 32-bit value. The last digit has its
  // high bit clear and the earlier ones have it set: 300 becomes 82 2C.
  unsigned char buf[5];
  size_t pos = sizeof buf;
  buf[--pos] = static_cast<unsigned char>(v & 0x7f);
  while ((v >>= 7) != 0) buf[--pos] = static_cast<unsigned char>(0x80 | (v & 0x7f));
  pk.append(reinterpret_cast<const char*>(buf + pos), sizeof buf - pos);
}

// Works on the decimal text by long division, so digits that a double would round away are kept.
void ber_from_text(packer& pk, SV* sv) {
  int32_t len = 0;
  const char* text = string_of(sv, &len);
  SV* digits = decstr_from_numeric_text(text, static_cast<size_t>(len));
  if (!digits) ber_fail(pk, "can compress only unsigned integer");
  // Remainders come least significant first; the buffer is turned round.
  std::string buf;
  buf.reserve(len > 0 ? static_cast<size_t>(len) : 1);
  bool done = false;
  do {
    buf.push_back(static_cast<char>(0x80 | decstr_divide_by_128(digits, &done)));
  } while (!done);
  sv_release(digits);
  // The first remainder is the least significant digit, which is written last and so must have its
  // high bit clear.
  buf.front() = static_cast<char>(buf.front() & 0x7f);
  std::memcpy(pk.grow(buf.size()), std::string(buf.rbegin(), buf.rend()).data(), buf.size());
}

// Peels off base 128 digits from the right. Sixteen digits hold 112 bits, so a value of 2^112 or
// more runs out of room and fails.
void ber_from_number(packer& pk, double x) {
  unsigned char buf[16];
  size_t pos = sizeof buf;
  // An infinity divided by 128 stays infinite, so the loop below could not reach zero.
  if (!std::isfinite(x)) ber_fail(pk, "Cannot compress integer");
  do {
    if (pos == 0) ber_fail(pk, "Cannot compress integer");
    const double next = std::floor(x / 128);
    const auto digit = static_cast<uint32_t>(x - next * 128);
    buf[--pos] = static_cast<unsigned char>(0x80 | (digit & 0x7f));
    x = next;
  } while (x != 0);
  buf[sizeof buf - 1] &= 0x7f;
  std::memcpy(pk.grow(sizeof buf - pos), buf + pos, sizeof buf - pos);
}

// A fraction is dropped by rounding down, so 3.7 packs as 3, while -0.5 becomes -1 and is refused.
// Above 32 bits the string is preferred to the number because it can carry more digits.
void pack_ber(packer& pk, uint64_t count) {
  for (uint64_t k = 0; k < count; ++k) {
    SV* sv = pk.next_item();
    const double x = std::floor(sv_number_of(sv));
    if (x < 0) ber_fail(pk, "Cannot compress negative numbers");
    if (x <= 4294967295.0)
      ber_small(pk, double_to_uv(x));
    else if (sv->FLAGS & pPOK)
      ber_from_text(pk, sv);
    else if (sv->FLAGS & pNOK)
      ber_from_number(pk, x);
    else
      ber_fail(pk, "Cannot compress non integer");
  }
}

}  // namespace

// The line opens with its length as 32 + n, so 45 bytes start with 'M', and a zero group is
// written as a backquote instead of a space. "Cat" becomes "#0V%T".
void uu_encode_line(std::string& out, const unsigned char* s, size_t n) {
  auto ch = [](uint32_t six) { return static_cast<char>(six ? 32 + six : 96); };
  out.push_back(static_cast<char>(32 + n));
  for (size_t i = 0; i < n; i += 3) {
    const uint32_t a = s[i];
    // Bytes missing from the last group count as zero; the length character tells a reader how
    // many are real.
    const uint32_t b = i + 1 < n ? s[i + 1] : 0;
    const uint32_t c = i + 2 < n ? s[i + 2] : 0;
    const char four[4] = {ch(a >> 2), ch(((a << 4) & 0x30) | (b >> 4)),
                          ch(((b << 2) & 0x3c) | (c >> 6)), ch(c & 0x3f)};
    out.append(four, 4);
  }
  out.push_back('\n');
}

// Walks the template once, and each letter takes its items from the packer and appends to it.
// Position letters move within the bytes built so far, and target is set only at the end or just
// before a fatal error.
void do_pack(SV* target, const char* tmpl_bytes, size_t tmpl_len, SV** items, SV** items_end) {
  // The template is copied: converting an item may run code that changes it.
  const std::string tmpl(tmpl_bytes ? tmpl_bytes : "", tmpl_bytes ? tmpl_len : 0);
  packer pk(target, items, items_end);
  bool warned_comma = false;
  size_t pos = 0;
  while (pos < tmpl.size()) {
    const auto letter = static_cast<unsigned char>(tmpl[pos++]);
    if (pack_is_space(letter)) continue;
    const pack_count c = pack_read_count(tmpl.data(), tmpl.size(), &pos);
    // A letter without a count means 1, while an explicit 0 stays 0.
    const uint64_t n = c.digits ? c.n : 1;
    pack_count given = c;
    given.n = n;
    switch (letter) {
      case 'a':
      case 'A': pack_text(pk, letter, given); break;
      case 'b':
      case 'B': pack_bits(pk, letter, given); break;
      case 'h':
      case 'H': pack_hex(pk, letter, given); break;
      case 'c': case 'C': case 's': case 'S': case 'n': case 'v': case 'i': case 'I':
      case 'l': case 'L': case 'N': case 'V': case 'f': case 'F': case 'd': case 'D':
        // '*' is resolved here, when the letter is reached, to the items that earlier letters left
        // over.
        pack_integers(pk, letter, repeat_count(pk, given));
        break;
      case 'p':
        for (uint64_t k = repeat_count(pk, given); k > 0; --k) {
          if (k > INT32_MAX / 8) sv_out_of_memory();
          pack_address(pk);
        }
        break;
      // P takes a single item whatever its count, unlike p, which repeats.
      case 'P': pack_address(pk); break;
      case 'w': pack_ber(pk, repeat_count(pk, given)); break;
      case 'u': pack_uuencode(pk, given); break;
      case 'x': {
        grow_zeroed(pk, c.star ? 0 : n);
        break;
      }
      case 'X': {
        const uint64_t k = c.star ? 0 : n;
        // Checked before the subtraction because the length is unsigned and would wrap.
        if (pk.len < k) {
          pk.flush();
          fatal_error("X outside of string");
        }
        pk.len -= k;
        break;
      }
      case '@': {
        // The position counts from the start of the result: after three bytes, @5 adds two NULs
        // and @1 cuts the result to one byte.
        const uint64_t want = c.star ? 0 : n;
        if (want > pk.len)
          grow_zeroed(pk, want - pk.len);
        else
          pk.len = static_cast<size_t>(want);
        break;
      }
      // A comma packs nothing, and the warning appears at most once per call.
      case ',':
        if (!warned_comma && TN_warnings_on) {
          warned_comma = true;
          warn_message("Invalid type in pack: '%c'", static_cast<char>(letter));
        }
        break;
      case '%':
        pk.flush();
        fatal_error("%% may only be used in unpack");
      default:
        pk.flush();
        fatal_error("Invalid type in pack: '%c'", static_cast<char>(letter));
    }
  }
  pk.flush();
}

// The first value above the mark is the template and the rest are the items. A list with no
// template packs as an empty one. Set magic runs here because do_pack leaves it to its caller.
OP* pp_pack(OP* op) {
  const int32_t mark = mark_pop();
  SV** first = TN_argstack_base + mark + 1;
  SV* targ = pp_target();
  const int64_t above = TN_argstack_top - first + 1;
  int32_t tlen = 0;
  const char* tmpl = above > 0 && *first ? string_of(*first, &tlen) : "";
  do_pack(targ, tmpl, static_cast<size_t>(tlen), first + 1, TN_argstack_top + 1);
  pp_set_magic(targ);
  pp_replace_list(mark, targ);
  return op->next;
}
