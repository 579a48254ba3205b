// Reading a record into a value: the whole stream, a paragraph, a record
// of fixed size, or up to and including a separator.
#include "values/sv_readline.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/stdio_buffer.h"
#include "values/signals.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

SV* TN_record_sep = nullptr;

namespace {

constexpr size_t CHUNK_BYTES = 8192;

enum class record_kind { whole, fixed, separated };

struct record_rule {
  record_kind kind = record_kind::whole;
  bool paragraph = false;
  uint64_t fixed_size = 0;
  // A copy of the separator: the value read into may be $/ itself, and a
  // signal handler run by an interrupted read may change $/.
  const char* separator = nullptr;
  size_t sep_len = 0;
  char small[16];
  std::string large;
};

record_rule rule_of(SV* rs) {
  record_rule rule;
  if (!rs || !sv_defined_bits(rs)) return rule;
  if (rs->FLAGS & ROK) {
    SV* target = sv_RV(rs);
    const IV n = target ? sv_integer_of(target) : 0;
    // A size of 0 or less reads the whole stream, which cannot loop.
    if (n > 0) {
      rule.kind = record_kind::fixed;
      rule.fixed_size = static_cast<uint64_t>(n);
    }
    return rule;
  }
  int32_t len = 0;
  const char* text = sv_string_of(rs, &len);
  rule.kind = record_kind::separated;
  if (len == 0) {
    rule.paragraph = true;
    rule.separator = "\n\n";
    rule.sep_len = 2;
  } else {
    rule.sep_len = static_cast<size_t>(len);
    if (rule.sep_len == 1) {
      rule.small[0] = text[0];
      rule.separator = rule.small;
    } else if (rule.sep_len <= sizeof rule.small) {
      std::memcpy(rule.small, text, rule.sep_len);
      rule.separator = rule.small;
    } else {
      rule.large.assign(text, rule.sep_len);
      rule.separator = rule.large.data();
    }
  }
  return rule;
}

// The unlocked tests serve: only the interpreter's thread uses the streams.
bool stream_done(FILE* stream) { return feof_unlocked(stream) || ferror_unlocked(stream); }

// Reads up to n bytes after the first append bytes of the value.
char* read_fixed(SV* sv, FILE* stream, size_t append, uint64_t n) {
  const size_t size = sv_checked_length(sv_checked_length(append, n), 1);
  char* pv = sv_reserve(sv, size);
  size_t got = 0;
  do {
    got += std::fread(pv + append + got, 1, static_cast<size_t>(n) - got, stream);
  } while (got < n && signal_retry_interrupted(stream));
  const size_t cur = append + got;
  pv[cur] = '\0';
  sv_CUR(sv) = static_cast<int32_t>(cur);
  sv->FLAGS &= ~SV_FORGET_BITS;
  sv->FLAGS |= SV_STR_PAIR;
  sv_apply_taint_rule(sv);
  return got == 0 ? nullptr : pv;
}

// Paragraph mode passes over newlines; false at the end of the stream.
bool skip_newlines(FILE* stream) {
  for (;;) {
    size_t avail = 0;
    const char* p = stdio_buffered(stream, &avail);
    if (avail == 0) {
      if (!stdio_refill(stream)) return false;
      continue;
    }
    size_t n = 0;
    while (n < avail && p[n] == '\n') ++n;
    stdio_consume(stream, n);
    if (n < avail) return true;
  }
}

bool ends_with(SV* sv, const char* tail, size_t tail_len) {
  const auto cur = static_cast<size_t>(sv_CUR(sv));
  return cur >= tail_len && std::memcmp(sv_PV(sv) + cur - tail_len, tail, tail_len) == 0;
}

void store(SV* sv, const char* bytes, size_t count, bool appending) {
  // sv_set_bytes into a plain string whose buffer has room.
  const uint32_t kind = sv_kind(sv);
  if (!appending && !(sv->FLAGS & (SV_WRITE_GUARD_BITS | OOK)) && kind >= SVt_PV &&
      kind <= SVt_PVMG && sv_PV(sv) && count < static_cast<uint32_t>(sv_LEN(sv))) {
    char* pv = sv_PV(sv);
    std::memcpy(pv, bytes, count);
    pv[count] = '\0';
    sv_CUR(sv) = static_cast<int32_t>(count);
    sv->FLAGS = (sv->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
    sv_apply_taint_rule(sv);
    return;
  }
  if (appending)
    sv_append_bytes(sv, bytes, count);
  else
    sv_set_bytes(sv, bytes, count);
}

// Up to and including the separator: the stream is read up to each
// occurrence of the separator's last byte until the value ends with the
// whole separator. The scratch line, for records that cross a refill of
// the stream's buffer, is kept from call to call.
void read_separated(SV* sv, FILE* stream, const char* separator, size_t sep_len, bool appending) {
  static char* line = nullptr;
  static size_t line_room = 0;
  const int sep_last = static_cast<unsigned char>(separator[sep_len - 1]);
  for (;;) {
    const char* bytes = nullptr;
    const ssize_t got = stdio_read_delimited(stream, sep_last, &bytes, &line, &line_room);
    const size_t count = got > 0 ? static_cast<size_t>(got) : 0;
    store(sv, count ? bytes : "", count, appending);
    appending = true;
    if (ferror_unlocked(stream) && signal_retry_interrupted(stream)) continue;
    if (got <= 0) break;
    if (static_cast<unsigned char>(bytes[count - 1]) == sep_last &&
        (sep_len == 1 || ends_with(sv, separator, sep_len)))
      break;
    if (stream_done(stream)) break;
  }
}

// The whole rest of the stream.
void read_rest(SV* sv, FILE* stream, bool appending) {
  char buf[CHUNK_BYTES];
  for (;;) {
    const size_t count = std::fread(buf, 1, sizeof buf, stream);
    store(sv, buf, count, appending);
    appending = true;
    if (std::ferror(stream) && signal_retry_interrupted(stream)) continue;
    if (count == 0 || std::ferror(stream)) break;
    if (count != sizeof buf && std::feof(stream)) break;
  }
}

}  // namespace

char* sv_read_line(SV* sv, FILE* stream, int32_t append) {
  if (sv->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(sv);
  if (sv_kind(sv) < SVt_PV)
    sv_raise_type(sv, SVt_PV);
  else if (sv_kind(sv) == SVt_PVGV && (sv->FLAGS & FAKE))
    sv_glob_to_plain(sv);  // a glob copy read into becomes a plain string
  sv->FLAGS &= ~SCREAM;
  // The bytes kept are those of the value's string, never more.
  if (append < 0) append = 0;
  if (append > 0) {
    int32_t cur = 0;
    if (sv->FLAGS & POK)
      cur = sv_CUR(sv);
    else
      sv_force_string(sv, &cur);
    if (append > cur) append = cur;
  }

  const record_rule rule = rule_of(TN_record_sep);
  if (rule.kind == record_kind::fixed)
    return read_fixed(sv, stream, static_cast<size_t>(append), rule.fixed_size);

  if (rule.paragraph && (stream_done(stream) || !skip_newlines(stream))) return nullptr;

  if (rule.kind == record_kind::separated) {
    read_separated(sv, stream, rule.separator, rule.sep_len, append != 0);
  } else {
    read_rest(sv, stream, append != 0);
  }

  if (rule.paragraph) skip_newlines(stream);
  return sv_CUR(sv) == append ? nullptr : sv_PV(sv);
}
