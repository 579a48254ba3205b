// unpack: reads a binary string back into a list of values as a template
// directs, or into checksums of the items it reads.
#include <cmath>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/numutil.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_pack.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Number of 1 bits of each byte value, made on the first bit checksum.
const unsigned char* bit_counts() {
  static unsigned char table[256];
  static bool filled = false;
  if (!filled) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(__builtin_popcount(i));
    filled = true;
  }
  return table;
}

// The state the readers share, with start <= p <= end at all times; left() depends on it. sp is a
// private stack top, and TN_argstack_top lags behind until sync(). While bits is nonzero the text,
// bit and number readers add to sum or fsum instead of pushing, and push_checksum then delivers
// the total.
struct unpacker {
  const unsigned char* start;
  const unsigned char* end;
  const unsigned char* p;
  SV** sp;
  int32_t pushed = 0;
  uint64_t bits = 0;  // 0: no checksum
  uint32_t sum = 0;
  double fsum = 0;
  std::string owned;  // the data, once it had to be copied

  uint64_t left() const { return static_cast<uint64_t>(end - p); }
  // Room for n more values (n is already clamped to the data).
  void room(uint64_t n) {
    // Counts are 64 bits wide but argstack_room takes an int32_t, so a larger n must stop here
    // rather than be cut short.
    if (n > static_cast<uint64_t>(INT32_MAX)) sv_out_of_memory();
    sp = argstack_room(sp, static_cast<int32_t>(n));
  }
  // Does not check for space: room() must have covered this value beforehand. The value is
  // registered as a temporary, so the caller has nothing to release.
  void push(SV* sv) {
    temps_push(sv);
    *++sp = sv;
    ++pushed;
  }
  void push_unsigned(uint32_t uv) {
    // Values from 2^31 up do not fit a signed 32-bit integer and become floating-point numbers.
    push(uv >= 0x80000000u ? sv_new_number(static_cast<NV>(uv))
                           : sv_new_integer(static_cast<IV>(uv)));
  }
  SV* new_string(const unsigned char* bytes, size_t n) {
    SV* sv = sv_create(n);
    sv_set_bytes(sv, reinterpret_cast<const char*>(bytes), n);
    return sv;
  }
  // Writes the working top back, before a die or anything that runs code.
  void sync() { TN_argstack_top = sp; }
  [[noreturn]] void die(const char* message) {
    sync();
    fatal_error(message);
  }
};

uint64_t at_most(uint64_t a, uint64_t b) { return a < b ? a : b; }

// Floats are always summed as doubles. The 32-bit integers join them only when more than 32 bits
// are asked for, because the uint32_t sum would wrap.
bool is_float_checksum(unsigned char letter, uint64_t bits) {
  switch (letter) {
    case 'f': case 'F': case 'd': case 'D': return true;
    case 'i': case 'I': case 'l': case 'L': case 'N': case 'V': return bits > 32;
    default: return false;
  }
}

// The checksum of the item just read, reduced to the bits asked for.
void push_checksum(unpacker& u, unsigned char letter) {
  u.room(1);
  if (is_float_checksum(letter, u.bits)) {
    // With a cap of 2048 the exponent fits an int and still gives infinity, in which case the sum
    // is left unreduced.
    const double factor = std::ldexp(1.0, static_cast<int>(at_most(u.bits, 2048)));
    double result = u.fsum;
    if (!std::isinf(factor)) {
      result = std::fmod(u.fsum, factor);
      // fmod keeps the sign of the sum, so a negative rest is moved up into range: a sum of -3 at
      // 8 bits gives 253.
      if (result < 0) result += factor;
    }
    u.push(sv_new_number(result));
  } else {
    uint32_t s = u.sum;
    // A shift by 32 would be undefined, so a full-width sum skips the mask. A sum of 300 at 8 bits
    // becomes 44.
    if (u.bits < 32) s &= (1u << u.bits) - 1u;
    u.push_unsigned(s);
  }
  // A checksum covers one item only; the next one pushes its values again.
  u.bits = 0;
}

// The count is cut to the data left. Trimming for A shortens only the value, not the step: A4 on
// "ab" and two spaces gives "ab" and still moves p by 4.
void unpack_text(unpacker& u, unsigned char letter, uint64_t n) {
  n = at_most(n, u.left());
  if (u.bits) {
    for (uint64_t i = 0; i < n; ++i) u.sum += u.p[i];
  } else {
    size_t len = static_cast<size_t>(n);
    if (letter == 'A') {
      while (len > 0 && (u.p[len - 1] == '\0' || pack_is_space(u.p[len - 1]))) --len;
    }
    u.room(1);
    u.push(u.new_string(u.p, len));
  }
  u.p += n;
}

void unpack_bits(unpacker& u, unsigned char letter, uint64_t n, bool star) {
  // For a star the caller passes a count of bytes, but n counts bits here, so it is worked out
  // again.
  if (star || n > u.left() * 8) n = u.left() * 8;
  if (u.bits) {
    const unsigned char* table = bit_counts();
    // Bit order does not matter within a whole byte, so the table serves both letters; only the
    // last few bits need it. On bytes 0xff 0x01, b12 sums to 9 and B12 to 8.
    for (; n >= 8; n -= 8) u.sum += table[*u.p++];
    for (uint64_t i = 0; i < n; ++i)
      u.sum += letter == 'b' ? (*u.p >> i) & 1u : (*u.p >> (7 - i)) & 1u;
    return;
  }
  SV* sv = sv_create(static_cast<size_t>(sv_checked_length(n, 1)));
  char* out = sv_PV(sv);
  uint32_t byte = 0;
  for (uint64_t i = 0; i < n; ++i) {
    // A new byte is fetched every 8 bits, and the next bit is then shifted to the end that is
    // read. Byte 0x05 gives "10100000" for b8 and "00000101" for B8.
    if ((i & 7) == 0) byte = *u.p++;
    if (letter == 'b') {
      out[i] = static_cast<char>('0' + (byte & 1u));
      byte >>= 1;
    } else {
      out[i] = static_cast<char>('0' + ((byte >> 7) & 1u));
      byte = (byte << 1) & 0xffu;
    }
  }
  out[n] = '\0';
  sv_CUR(sv) = static_cast<int32_t>(n);
  sv->FLAGS |= SV_STR_PAIR;
  u.room(1);
  u.push(sv);
}

void unpack_hex(unpacker& u, unsigned char letter, uint64_t n, bool star) {
  // Two digits per byte, so the limit is twice the bytes left; as with bits, the star count is in
  // bytes and is replaced.
  if (star || n > u.left() * 2) n = u.left() * 2;
  SV* sv = sv_create(static_cast<size_t>(sv_checked_length(n, 1)));
  char* out = sv_PV(sv);
  uint32_t byte = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if ((i & 1) == 0) byte = *u.p++;
    // H takes the high half first and h the low half: byte 0x3a gives "3a" or "a3". An odd count
    // still uses up its last byte whole.
    const bool high = (letter == 'H') == ((i & 1) == 0);
    out[i] = TN_hex_digit_chars[high ? (byte >> 4) & 15u : byte & 15u];
  }
  out[n] = '\0';
  sv_CUR(sv) = static_cast<int32_t>(n);
  sv->FLAGS |= SV_STR_PAIR;
  u.room(1);
  u.push(sv);
}

// Items may start at any address, so the bytes are copied rather than read through a wider
// pointer. The value is in the machine's byte order.
uint16_t get16(const unsigned char* at) {
  uint16_t v;
  std::memcpy(&v, at, 2);
  return v;
}
uint32_t get32(const unsigned char* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

size_t width_of(unsigned char letter) {
  switch (letter) {
    case 'c': case 'C': return 1;
    case 's': case 'S': case 'n': case 'v': return 2;
    case 'd': case 'D': case 'p': return 8;
    default: return 4;
  }
}

void unpack_numbers(unpacker& u, unsigned char letter, uint64_t n) {
  const size_t width = width_of(letter);
  // Only whole items are read. With 7 bytes left, s* reads three values and leaves the last byte
  // unread.
  n = at_most(n, u.left() / width);
  // A checksum pushes nothing in this loop; push_checksum makes its own room.
  if (!u.bits) u.room(n);
  const bool to_float = is_float_checksum(letter, u.bits);
  for (uint64_t k = 0; k < n; ++k, u.p += width) {
    int64_t iv = 0;
    double nv = 0;
    bool is_number = false;
    // The cast sets the sign: byte 0xff is -1 for c and 255 for C. The n and N items are converted
    // from network order, the others are taken as they lie.
    switch (letter) {
      case 'c': iv = static_cast<int8_t>(*u.p); break;
      case 'C': iv = *u.p; break;
      case 's': iv = static_cast<int16_t>(get16(u.p)); break;
      case 'S': case 'v': iv = get16(u.p); break;
      case 'n': iv = swap_short(get16(u.p)); break;
      case 'i': case 'l': iv = static_cast<int32_t>(get32(u.p)); break;
      case 'I': case 'L': case 'V': iv = get32(u.p); break;
      case 'N': iv = from_network_long(get32(u.p)); break;
      case 'f': case 'F': {
        float f;
        std::memcpy(&f, u.p, 4);
        nv = f;
        is_number = true;
        break;
      }
      default: {  // d, D
        std::memcpy(&nv, u.p, 8);
        is_number = true;
        break;
      }
    }
    if (u.bits) {
      // Negative items are added modulo 2^32, so they still subtract: c items -1 and 2 sum to 1.
      if (to_float)
        u.fsum += is_number ? nv : static_cast<double>(iv);
      else
        u.sum += static_cast<uint32_t>(iv);
    } else if (is_number) {
      u.push(sv_new_number(nv));
    } else if (iv > INT32_MAX) {
      // Only the unsigned 32-bit letters get here; such values would turn negative as a 32-bit
      // integer.
      u.push(sv_new_number(static_cast<NV>(iv)));
    } else {
      u.push(sv_new_integer(static_cast<IV>(iv)));
    }
  }
}

uint64_t read_address(const unsigned char* at) {
  uint64_t a;
  std::memcpy(&a, at, 8);
  return a;
}

void unpack_pointers(unpacker& u, uint64_t n) {
  n = at_most(n, u.left() / 8);
  u.room(n);
  for (uint64_t k = 0; k < n; ++k, u.p += 8) {
    int32_t len = 0;
    // The address is not followed directly but looked up, and the lookup also gives the length
    // that bounds strnlen. When it finds nothing, the value pushed stays undefined.
    const char* s = pack_address_lookup(read_address(u.p), &len);
    SV* sv = sv_create(0);
    if (s) sv_set_bytes(sv, s, strnlen(s, static_cast<size_t>(len)));
    u.push(sv);
  }
}

// Unlike p, the count here is the number of bytes to take from the one text pointed at, not a
// number of pointers. With fewer than 8 bytes left nothing is pushed.
void unpack_pointed(unpacker& u, uint64_t n) {
  if (u.left() < 8) return;
  int32_t len = 0;
  const char* s = pack_address_lookup(read_address(u.p), &len);
  u.p += 8;
  SV* sv = sv_create(0);
  if (s) sv_set_bytes(sv, s, static_cast<size_t>(at_most(n, static_cast<uint64_t>(len))));
  u.room(1);
  u.push(sv);
}

void unpack_ber(unpacker& u, uint64_t n) {
  // Each value takes at least one byte, so the bytes left bound how many can be pushed.
  u.room(at_most(n, u.left()));
  uint32_t value = 0;
  int pending = 0;
  while (n > 0 && u.p < u.end) {
    const unsigned char byte = *u.p++;
    // Seven bits per byte, highest group first, and a set top bit means more follow: 0x81 0x00
    // gives 1 * 128 + 0 = 128.
    value = (value << 7) | (byte & 0x7fu);
    if (!(byte & 0x80)) {
      u.push_unsigned(value);
      --n;
      value = 0;
      pending = 0;
    } else if (++pending == 4) {
      // 28 bits held: the number goes on in decimal.
      SV* digits = sv_new_formatted("%.*Vu", 10, value);
      // Another 7 bits could overflow the 32-bit value, so each further byte multiplies the
      // decimal string by 128 and adds to it. If the data ends first, pending stays 4 and the
      // check after the outer loop dies.
      while (u.p < u.end) {
        const unsigned char next = *u.p++;
        digits = decstr_times_128_plus(digits, next & 0x7fu);
        if (!(next & 0x80)) {
          pending = 0;
          break;
        }
      }
      const char* s = sv_PV(digits);
      // Leading zeros go, but the loop stops one short of the end so that a zero keeps a digit.
      int32_t skip = 0;
      while (skip + 1 < sv_CUR(digits) && s[skip] == '0') ++skip;
      if (skip) sv_drop_front(digits, s + skip);
      u.push(digits);
      --n;
      value = 0;
    }
  }
  if (u.p >= u.end && pending) u.die("Unterminated compressed integer");
}

void unpack_uudecode(unpacker& u) {
  const uint64_t size = u.left() * 3 / 4;
  SV* sv = sv_create(static_cast<size_t>(size));
  // With at least 2 bytes of data the value starts as an empty string, so it is defined even when
  // no line decodes.
  if (size) {
    sv_CUR(sv) = 0;
    sv_PV(sv)[0] = '\0';
    sv->FLAGS |= SV_STR_PAIR;
  }
  std::string out;
  // Each line opens with a character for its decoded length; a space or anything outside the range
  // ends the data. "#0V%T" announces 3 bytes and decodes to "Cat".
  while (u.p < u.end && *u.p > ' ' && *u.p < 'a') {
    int64_t n = (*u.p++ - 32) & 63;
    while (n > 0) {
      uint32_t four[4];
      for (uint32_t& six : four) {
        // A missing or out-of-range character counts as zero bits and is not consumed, so a short
        // line still fills its announced length.
        if (u.p < u.end && *u.p >= ' ' && *u.p < 128) {
          six = (*u.p++ - 32u) & 63u;
        } else {
          six = 0;
        }
      }
      const char three[3] = {static_cast<char>((four[0] << 2) | (four[1] >> 4)),
                             static_cast<char>((four[1] << 4) | (four[2] >> 2)),
                             static_cast<char>((four[2] << 6) | four[3])};
      // The last group may carry fewer than 3 bytes; the padding is left out.
      out.append(three, static_cast<size_t>(n < 3 ? n : 3));
      n -= 3;
    }
    // Steps over the line end, or over one extra character in front of it.
    if (u.p < u.end && *u.p == '\n')
      ++u.p;
    else if (u.end - u.p >= 2 && u.p[1] == '\n')
      u.p += 2;
  }
  // Data too short for a byte leaves the value undefined.
  if (size && !out.empty()) sv_append_bytes(sv, out.data(), out.size());
  u.room(1);
  u.push(sv);
}

// The length of the template's first item with what stands in front of it.
size_t first_item_length(const std::string& t) {
  // Only x is passed over on the way to the first item. The count stays where it shapes a single
  // value, as in "a10" or after a leading %, and is dropped elsewhere: "x2 N4 n" is cut to "x2 N".
  const bool checksum = !t.empty() && t[0] == '%';
  size_t i = 0;
  while (i < t.size()) {
    const char ch = t[i++];
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (!letter || ch == 'x') continue;
    if (checksum || std::strchr("aAbBhHP", ch)) {
      while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '*')) ++i;
    }
    break;
  }
  return i;
}

}  // namespace

namespace {

// Runs the template (a private copy: a warning hook may change the
// original) over the data.
int32_t unpack_run(std::string& tmpl, const char* data, size_t data_len, bool scalar_want) {
  if (scalar_want) tmpl.resize(first_item_length(tmpl));
  if (!data) data_len = 0;
  const auto* start = reinterpret_cast<const unsigned char*>(data ? data : "");
  // Results go on top of the current stack, so a caller must have removed its operands first.
  unpacker u{start, start + data_len, start, TN_argstack_top, 0, 0, 0, 0, std::string()};
  bool warned_comma = false;
  size_t pos = 0;
  while (pos < tmpl.size()) {
    const auto letter = static_cast<unsigned char>(tmpl[pos++]);
    if (pack_is_space(letter)) continue;
    pack_count c;
    if (pos >= tmpl.size()) {
      c.n = 1;
    } else {
      c = pack_read_count(tmpl.data(), tmpl.size(), &pos);
      // A star means the full data size in bytes, an upper limit the readers cut down to what is
      // left.
      if (c.star) c.n = static_cast<uint64_t>(u.end - u.start);
      else if (!c.digits) c.n = letter == '@' ? 0 : 1;
    }
    const uint64_t n = c.n;
    switch (letter) {
      case ',':
        if (!warned_comma && TN_warnings_on) {
          warned_comma = true;
          if (TN_warn_handler && u.owned.empty()) {
            // The hook runs code that could free the data: read a copy.
            u.owned.assign(reinterpret_cast<const char*>(u.start), u.end - u.start);
            const auto* copy = reinterpret_cast<const unsigned char*>(u.owned.data());
            // p and end are measured from the old start, so start itself has to change last.
            u.p = copy + (u.p - u.start);
            u.end = copy + (u.end - u.start);
            u.start = copy;
          }
          u.sync();
          warn_message("Invalid type in unpack: '%c'", static_cast<char>(letter));
          // The hook may have moved the stack, so the working top is read back.
          u.sp = TN_argstack_top;
        }
        break;
      case '%':
        // Without a count the checksum has 16 bits; a written %1 does mean one bit.
        u.bits = (n == 1 && !c.digits) ? 16 : n;
        u.sum = 0;
        u.fsum = 0;
        // Goes round without reaching push_checksum below, so the setting lasts until the next
        // item has been read.
        continue;
      case '@':
        // Position letters die instead of being cut to the data, which keeps p between start and
        // end. @ counts from the start, X and x from the current position.
        if (n > static_cast<uint64_t>(u.end - u.start)) u.die("@ outside of string");
        u.p = u.start + n;
        break;
      case 'X':
        if (n > static_cast<uint64_t>(u.p - u.start)) u.die("X outside of string");
        u.p -= n;
        break;
      case 'x':
        if (n > u.left()) u.die("x outside of string");
        u.p += n;
        break;
      case 'a':
      case 'A': unpack_text(u, letter, n); break;
      case 'b':
      case 'B': unpack_bits(u, letter, n, c.star); break;
      case 'h':
      case 'H': unpack_hex(u, letter, n, c.star); break;
      case 'c': case 'C': case 's': case 'S': case 'n': case 'v': case 'i': case 'I':
      case 'l': case 'L': case 'N': case 'V': case 'f': case 'F': case 'd': case 'D':
        unpack_numbers(u, letter, n);
        break;
      case 'p': unpack_pointers(u, n); break;
      case 'P': unpack_pointed(u, n); break;
      case 'w': unpack_ber(u, n); break;
      case 'u': unpack_uudecode(u); break;
      default: {
        u.sync();
        fatal_error("Invalid type in unpack: '%c'", static_cast<char>(letter));
      }
    }
    if (u.bits) push_checksum(u, letter);
  }
  // A % with no item after it still gives a value, a sum of 0.
  if (u.bits) push_checksum(u, 0);
  // Scalar context needs one value on the stack even if the template read none. This undef is not
  // counted in pushed.
  if (u.pushed == 0 && scalar_want) {
    u.room(1);
    *++u.sp = &TN_sv_undef;
  }
  u.sync();
  return u.pushed;
}

}  // namespace

// Does not touch the stack below the current top: values are pushed above it and their number is
// returned.
int32_t do_unpack(const char* tmpl, size_t tmpl_len, const char* data, size_t data_len,
                  bool scalar_want) {
  std::string copy(tmpl ? tmpl : "", tmpl ? tmpl_len : 0);
  return unpack_run(copy, data, data_len, scalar_want);
}

OP* pp_unpack(OP* op) {
  SV** top = TN_argstack_top;
  SV* data_sv = top[0];
  SV* tmpl_sv = top[-1];
  int32_t want = pp_want_of_flags(op->flags);
  // A negative want means the op's flags do not settle the context, so it is taken from the
  // running sub.
  if (want < 0) want = context_want_of_sub();
  int32_t tlen = 0;
  const char* tmpl = sv_string_of(tmpl_sv, &tlen);
  // The template is copied first: reading the data may run code.
  std::string tmpl_copy(tmpl ? tmpl : "", tmpl ? static_cast<size_t>(tlen) : 0);
  int32_t dlen = 0;
  const char* data = sv_string_of(data_sv, &dlen);
  // Both operands come off before the run, which starts at this top and writes its values over
  // their slots.
  TN_argstack_top = top - 2;
  unpack_run(tmpl_copy, data, data ? static_cast<size_t>(dlen) : 0, want == CXW_SCALAR);
  return op->next;
}
