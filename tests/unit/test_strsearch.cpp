// Byte-string search utilities: delimited copy, substring search, the
// compiled-string search, the studied-string search and case folding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/strsearch.h"
#include "value_test_support.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv.h"

namespace {

// ---- copy_until_delim ----

TEST(CopyUntilDelim, EscapesDelimitersAndRoom) {
  struct Case {
    std::string src;
    char delim;
    size_t room;       // destination bytes available
    std::string out;   // bytes stored (a NUL follows when it fits)
    int32_t len;       // bytes that would have been stored
    size_t stop;       // source offset of the result
  };
  const Case cases[] = {
      {"a\\:b:c", ':', 16, "a:b", 3, 4},     // escaped delimiter loses its backslash
      {"a\\nb:c", ':', 16, "a\\nb", 4, 4},   // any other escape keeps both bytes
      {"\\\\:x", ':', 16, "\\\\", 2, 2},     // an escaped backslash does not escape the delimiter
      {"\\::", ':', 16, ":", 1, 2},
      {"abc", ':', 16, "abc", 3, 3},          // no delimiter: stops at the source end
      {":abc", ':', 16, "", 0, 0},
      {"ab\\", ':', 16, "ab\\", 3, 3},        // a final backslash is an ordinary byte
      {"abcdef:g", ':', 3, "abc", 6, 6},      // short destination: no room for the NUL
      {"a\\:bcd>", '>', 2, "a\\", 6, 6},
      {"ab:", ':', 3, "ab", 2, 2},            // exactly room for the NUL
      {"x\xff" "y", '\xff', 8, "x", 1, 1},    // a high delimiter byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    std::vector<char> dest(c.room + 4, '#');
    int32_t len = -1;
    const char* src = c.src.data();
    const char* stop = copy_until_delim(dest.data(), dest.data() + c.room, src, src + c.src.size(),
                                        c.delim, &len);
    EXPECT_EQ(static_cast<size_t>(stop - src), c.stop);
    EXPECT_EQ(len, c.len);
    EXPECT_EQ(std::string(dest.data(), c.out.size()), c.out);
    if (c.out.size() < c.room) {
      EXPECT_EQ(dest[c.out.size()], '\0');
    }
    const size_t untouched = c.out.size() < c.room ? c.out.size() + 1 : c.room;
    for (size_t i = untouched; i < dest.size(); ++i)
      EXPECT_EQ(dest[i], '#') << "stored past the destination end at " << i;
  }
}

// ---- find_substring family ----

long offset_of(const char* hit, const char* base) { return hit ? hit - base : -1; }

TEST(FindSubstring, NulTerminated) {
  const char* text = "hello world";
  EXPECT_EQ(find_substring(text, nullptr), text);
  EXPECT_EQ(find_substring(text, ""), text);
  EXPECT_EQ(offset_of(find_substring(text, "o"), text), 4);
  EXPECT_EQ(offset_of(find_substring(text, "world"), text), 6);
  EXPECT_EQ(offset_of(find_substring(text, "worlds"), text), -1);
  const char* rep = "aaab";
  EXPECT_EQ(offset_of(find_substring(rep, "aab"), rep), 1);
}

struct BoundedCase {
  std::string text;
  size_t text_len;  // bound on the text (may stop before its end)
  std::string needle;
  long first;
  long last;
};

TEST(FindSubstring, BoundedFirstAndLast) {
  using namespace std::string_literals;
  const BoundedCase cases[] = {
      {"abcabc", 6, "", 0, 6},         // empty needle: start, resp. end
      {"", 0, "", 0, 0},
      {"abcabc", 6, "bc", 1, 4},
      {"abcabc", 6, "abc", 0, 3},
      {"aaab", 4, "aab", 1, 1},        // repeated prefix
      {"aaaa", 4, "aa", 0, 2},
      {"abcabc", 6, "abcabcd", -1, -1},  // needle longer than text
      {"ab", 2, "abc", -1, -1},
      {"abcabc", 4, "bc", 1, 1},       // the bound hides the second match
      {"abcabc", 5, "abc", 0, 0},
      {"xxca", 3, "ca", -1, -1},
      {"a\0b\0c"s, 5, "\0c"s, 3, 3},   // NUL bytes are ordinary
      {"abc", 3, "c", 2, 2},
      {"abc", 3, "d", -1, -1},
  };
  for (const BoundedCase& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.needle);
    const char* t = c.text.data();
    const char* n = c.needle.data();
    EXPECT_EQ(offset_of(find_substring_bounded(t, t + c.text_len, n, n + c.needle.size()), t), c.first);
    EXPECT_EQ(offset_of(find_substring_last(t, t + c.text_len, n, n + c.needle.size()), t), c.last);
  }
}

// ---- compiled search strings ----

// A search value built by hand: head, body and a buffer holding the string,
// its NUL and (for lengths above 2) the skip table.
struct SearchValue {
  SV head{};
  bm_body body{};
  std::vector<char> buf;

  SearchValue(const std::string& s, bool compiled, bool tail, uint32_t kind = SVt_PVBM) {
    buf.assign(s.size() + 258, '\0');
    std::memcpy(buf.data(), s.data(), s.size());
    body.PV = buf.data();
    body.CUR = static_cast<int32_t>(s.size());
    body.LEN = static_cast<int32_t>(buf.size());
    head.body = &body;
    head.REFCNT = 1;
    head.FLAGS = kind | POK | pPOK | (tail ? TAIL : 0);
    if (compiled) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(buf.data());
      if (s.size() > 2) bm_fill_skip_table(bytes, body.CUR, bm_skip_table(&head));
      int32_t rare = bm_find_rarest(bytes, body.CUR);
      body.RARE = bytes[rare];
      body.PREVIOUS = static_cast<uint16_t>(rare);
      head.FLAGS |= COMPILED;
    }
  }
  SV* sv() { return &head; }
};

class MultilineGuard : public testing::Test {
 protected:
  void SetUp() override { saved_ = TN_multiline_match; }
  void TearDown() override { TN_multiline_match = saved_; }
  int32_t saved_ = 0;
};

TEST(BmTable, SkipEntriesOfAbcab) {
  unsigned char table[256];
  bm_fill_skip_table(reinterpret_cast<const unsigned char*>("abcab"), 5, table);
  for (int b = 0; b < 256; ++b) {
    int want = b == 'a' ? 1 : b == 'b' ? 0 : b == 'c' ? 2 : 5;
    EXPECT_EQ(table[b], want) << "byte " << b;
  }
  bm_fill_skip_table(reinterpret_cast<const unsigned char*>("aaa"), 3, table);
  EXPECT_EQ(table['a'], 0);
  EXPECT_EQ(table['b'], 3);
  std::string big(255, 'z');
  big[0] = 'y';
  bm_fill_skip_table(reinterpret_cast<const unsigned char*>(big.data()), 255, table);
  EXPECT_EQ(table['y'], 254);
  EXPECT_EQ(table['z'], 0);
  EXPECT_EQ(table['x'], 255);
}

TEST(BmTable, RarestByteIsFirstLowestFrequency) {
  auto rarest = [](const char* s) {
    return bm_find_rarest(reinterpret_cast<const unsigned char*>(s), static_cast<int32_t>(std::strlen(s)));
  };
  EXPECT_EQ(rarest("abcab"), TN_char_frequency['b'] < TN_char_frequency['c'] ? 1 : 2);
  EXPECT_EQ(rarest("the quiz"), 7);  // 'z' is the rarest letter
  EXPECT_EQ(rarest("qaqa"), 0);      // ties go to the earliest position
  EXPECT_EQ(rarest("a\x01" "b\x01"), 1);
  EXPECT_EQ(rarest("e"), 0);
  // a capital is rarer than its common lower-case letters here
  EXPECT_EQ(rarest("eeeeX"), 4);
}

TEST(CharFrequency, Anchors) {
  EXPECT_EQ(TN_char_frequency[' '], 255);
  EXPECT_EQ(TN_char_frequency['e'], 255);
  EXPECT_EQ(TN_char_frequency['t'], 254);
  EXPECT_EQ(TN_char_frequency['\n'], 250);
  EXPECT_EQ(TN_char_frequency['\t'], 246);
  EXPECT_EQ(TN_char_frequency[0], 1);
  for (int c = '0'; c <= '9'; ++c) {
    EXPECT_GE(TN_char_frequency[c], 183) << char(c);
    EXPECT_LE(TN_char_frequency[c], 222) << char(c);
  }
  for (int c = 'A'; c <= 'Z'; ++c) {
    EXPECT_GE(TN_char_frequency[c], 160) << char(c);
    EXPECT_LE(TN_char_frequency[c], 218) << char(c);
  }
  for (int c = 1; c < 32; ++c) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    EXPECT_LE(TN_char_frequency[c], 16) << c;
  }
  EXPECT_GT(TN_char_frequency['a'], TN_char_frequency['q']);
  EXPECT_GT(TN_char_frequency[';'], TN_char_frequency[0x80]);
}

// bm_build_table on real values.
class BmBuild : public IsolatedValues {};

TEST_F(BmBuild, LengthsOutsideOneTo255StayUncompiled) {
  for (size_t n : {size_t{0}, size_t{256}, size_t{300}}) {
    std::string text(n, 'q');
    SV* sv = sv_new_bytes(n ? text.data() : "", n);
    bm_build_table(sv);
    EXPECT_EQ(sv_kind(sv), SVt_PVBM) << n;
    EXPECT_EQ(sv->FLAGS & COMPILED, 0u) << n;
    EXPECT_EQ(std::string(sv_PV(sv), sv_CUR(sv)), text);
    sv_release(sv);
  }
}

TEST_F(BmBuild, StoresTheSkipTableAfterTheNul) {
  SV* sv = sv_new_bytes("abcab", 5);
  TN_debug_flags = dbg::r | dbg::ANY;
  testing::internal::CaptureStderr();
  std::string died = die_text([&] { bm_build_table(sv); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(sv_kind(sv), SVt_PVBM);
  ASSERT_GE(sv_LEN(sv), 5 + 258);
  EXPECT_EQ(std::string(sv_PV(sv), 6), std::string("abcab", 6));
  const unsigned char* table = bm_skip_table(sv);
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(table[b], b == 'a' ? 1 : b == 'b' ? 0 : b == 'c' ? 2 : 5) << b;
  // The value comes out compiled, with its rarest byte.
  EXPECT_EQ(died, "");
  EXPECT_NE(sv->FLAGS & COMPILED, 0u);
  EXPECT_EQ(sv_bm(sv)->RARE, 'b');
  EXPECT_EQ(sv_bm(sv)->PREVIOUS, 1);
  EXPECT_EQ(err, "rarest char b at 1\n");
  sv_release(sv);
}

// Where a search should succeed, by the meaning of TAIL and $*.
long expected_search(const std::string& text, const std::string& needle, bool tail, bool multiline) {
  const long n = static_cast<long>(text.size());
  const long len = static_cast<long>(needle.size());
  auto at = [&](long p) { return p >= 0 && p + len <= n && text.compare(p, len, needle) == 0; };
  if (!tail) {
    size_t p = text.find(needle);
    return p == std::string::npos ? -1 : static_cast<long>(p);
  }
  if (!multiline) {
    if (n > len && text[n - 1] == '\n' && at(n - len - 1)) return n - len - 1;
    return at(n - len) ? n - len : -1;
  }
  for (long p = 0; p + len <= n; ++p)
    if (at(p) && (p + len == n || text[p + len] == '\n')) return p;
  return -1;
}

TEST_F(MultilineGuard, BmSearchNamedCases) {
  struct Case {
    std::string text, needle;
    bool compiled, tail;
    int32_t multiline;
    long want;
  };
  const Case cases[] = {
      {"xxab\n", "ab", true, true, 1, 2},
      {"xxab\n", "ab", true, true, 0, 2},   // just before the final newline
      {"xxab", "ab", true, true, 0, 2},
      {"abxx\n", "ab", true, true, 0, -1},
      {"ab\nab", "ab", true, true, 1, 0},   // followed by a newline
      {"abxab", "ab", true, true, 1, 3},    // the last possible position
      {"abc\n", "", false, true, 0, 3},     // uncompiled empty tail: the final newline
      {"a\nb\n", "", false, true, 1, 1},    // under $*: the first newline
      {"a\nb\n", "", false, true, 0, 3},    // without $*: only the final newline
      {"a\nb", "", false, true, 0, 3},
      {"ab\n", "ab\n", true, true, 0, 0},  // text as long as the string
      {"abc", "", false, true, 1, 3},       // no newline: the end
      {"", "", false, true, 0, 0},
      {"abc", "", false, false, 0, 0},      // empty without TAIL: the start
      {"xabcaabcab", "abcab", true, false, 0, 5},
      {"aaab", "aab", true, false, 0, 1},   // repeated prefix
      {"aaaab", "aaab", true, false, 0, 1},
      {"ab", "abc", true, false, 0, -1},    // needle longer than text
      {"a", "ab", true, false, 0, -1},
      {"", "a", true, false, 0, -1},
      {"abcx\nabc\n", "abc", true, true, 1, 5},
      {"abcx\nabc\n", "abc", true, true, 0, 5},
      {"abc\nabcx", "abc", true, true, 0, -1},
      {"abcabc", "abc", true, true, 0, 3},
      {"xyz", "xyz", true, true, 0, 0},
      {"xyz\n", "xyz", true, true, 0, 0},
      {"hello world", "o w", false, false, 0, 4},  // uncompiled: plain search
      {"hello world", "o w", false, true, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.needle + (c.tail ? " tail" : "") + (c.multiline ? " $*" : ""));
    TN_multiline_match = c.multiline;
    SearchValue v(c.needle, c.compiled, c.tail);
    const char* t = c.text.data();
    EXPECT_EQ(offset_of(bm_search(t, t + c.text.size(), v.sv()), t), c.want);
  }
}

TEST_F(MultilineGuard, UncompiledKindsSearchPlainly) {
  for (uint32_t kind : {static_cast<uint32_t>(SVt_PV), static_cast<uint32_t>(SVt_PVBM)}) {
    TN_multiline_match = 0;
    SearchValue v("", false, true, kind);
    std::string text = "abc\n";
    EXPECT_EQ(offset_of(bm_search(text.data(), text.data() + 4, v.sv()), text.data()), 3);
    SearchValue w("bc", false, false, kind);
    EXPECT_EQ(offset_of(bm_search(text.data(), text.data() + 4, w.sv()), text.data()), 1);
  }
}

// Every combination of short texts and needles over a small alphabet, so
// that skips, partial matches and the tail rules all meet.
TEST_F(MultilineGuard, BmSearchAgreesWithMeaning) {
  std::mt19937 rng(12345);
  const char alphabet[] = "aab\n";
  auto random_string = [&](int maxlen) {
    std::string s(rng() % (maxlen + 1), ' ');
    for (char& ch : s) ch = alphabet[rng() % 4];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string text = random_string(14);
    std::string needle = random_string(6);
    if (needle.empty()) needle = "a";
    bool tail = rng() % 2;
    bool multiline = rng() % 2;
    TN_multiline_match = multiline;
    SearchValue v(needle, true, tail);
    // The text is copied so that the sanitizer sees reads past its end.
    std::unique_ptr<char[]> buf(new char[text.size() + 1]);
    std::memcpy(buf.get(), text.data(), text.size());
    const char* t = buf.get();
    long got = offset_of(bm_search(t, t + text.size(), v.sv()), t);
    ASSERT_EQ(got, expected_search(text, needle, tail, multiline))
        << "text '" << text << "' needle '" << needle << "' tail " << tail << " $* " << multiline;
  }
}

// ---- study_search ----

// Studies a text the way the study op does, into the global tables.
class StudiedText : public testing::Test {
 protected:
  void SetUp() override {
    saved_first_ = TN_study_first;
    saved_next_ = TN_study_next;
    TN_study_first = first_;
  }
  void TearDown() override {
    TN_study_first = saved_first_;
    TN_study_next = saved_next_;
  }
  void study(const std::string& s) {
    text_ = s;
    next_.assign(s.size() + 1, 0);
    TN_study_next = next_.data();
    for (int& f : first_) f = -1;
    for (int32_t i = static_cast<int32_t>(s.size()) - 1; i >= 0; --i) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      next_[i] = first_[c] >= 0 ? first_[c] - i : -i;
      first_[c] = i;
    }
    body_ = {};
    body_.PV = text_.data();
    body_.CUR = static_cast<int32_t>(text_.size());
    body_.LEN = body_.CUR + 1;
    head_ = {&body_, 1, SVt_PV | POK | pPOK | SCREAM};
  }
  // A compiled needle whose rare byte is the one at position rare.
  std::unique_ptr<SearchValue> needle(const std::string& s, int rare) {
    auto v = std::make_unique<SearchValue>(s, true, false);
    v->body.RARE = static_cast<unsigned char>(s[rare]);
    v->body.PREVIOUS = static_cast<uint16_t>(rare);
    return v;
  }
  long off(const char* p) { return p ? p - text_.data() : -1; }

  std::string text_;
  int32_t first_[256];
  std::vector<int32_t> next_;
  pv_body body_{};
  SV head_{};
  int32_t* saved_first_ = nullptr;
  int32_t* saved_next_ = nullptr;
};

TEST_F(StudiedText, FindsEachMatchInTurn) {
  study("xabcyabcz");
  auto n = needle("abc", 1);
  int32_t pos = -1;
  EXPECT_EQ(off(study_search(&head_, n->sv(), 0, 0, &pos, false)), 1);
  EXPECT_EQ(pos, 2);  // the position of the rare byte
  EXPECT_EQ(off(study_search(&head_, n->sv(), 0, 0, &pos, false)), 5);
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(study_search(&head_, n->sv(), 0, 0, &pos, false), nullptr);

  pos = -1;
  EXPECT_EQ(off(study_search(&head_, n->sv(), 0, 0, &pos, true)), 5);  // the last match wins
  EXPECT_EQ(pos, 6);
}

TEST_F(StudiedText, ShiftsBoundTheMatches) {
  study("xabcyabcz");
  auto n = needle("abc", 1);
  struct Case {
    int32_t start_shift, end_shift;
    long first;
  };
  const Case cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 5}, {5, 0, 5}, {6, 0, -1},
                        {0, 1, 1}, {2, 1, 5}, {2, 2, -1}, {0, 9, -1}};
  for (const Case& c : cases) {
    int32_t pos = -1;
    EXPECT_EQ(off(study_search(&head_, n->sv(), c.start_shift, c.end_shift, &pos, false)), c.first)
        << c.start_shift << "," << c.end_shift;
  }
}

TEST_F(StudiedText, CandidatesNeedRoomBeforeTheRareByte) {
  study("cabc");
  auto n = needle("abc", 2);  // 'c' at 0 cannot end a match
  int32_t pos = -1;
  EXPECT_EQ(off(study_search(&head_, n->sv(), 0, 0, &pos, false)), 1);
  EXPECT_EQ(pos, 3);
  auto absent = needle("abq", 2);
  pos = -1;
  EXPECT_EQ(study_search(&head_, absent->sv(), 0, 0, &pos, false), nullptr);
  EXPECT_EQ(pos, -1);
  auto mismatch = needle("xbc", 2);  // the rare byte occurs, the rest never matches
  pos = -1;
  EXPECT_EQ(study_search(&head_, mismatch->sv(), 0, 0, &pos, true), nullptr);
  EXPECT_EQ(pos, -1);
}

TEST_F(StudiedText, AgreesWithEveryOccurrence) {
  std::mt19937 rng(777);
  for (int i = 0; i < 3000; ++i) {
    std::string t(1 + rng() % 16, ' ');
    for (char& ch : t) ch = "aab"[rng() % 3];
    std::string nd(1 + rng() % 4, ' ');
    for (char& ch : nd) ch = "ab"[rng() % 2];
    const int rare = static_cast<int>(rng() % nd.size());
    const int32_t ss = static_cast<int32_t>(rng() % 3), es = static_cast<int32_t>(rng() % 3);
    study(t);
    auto n = needle(nd, rare);
    std::vector<long> want;
    for (long p = ss; p + static_cast<long>(nd.size()) <= static_cast<long>(t.size()) - es; ++p)
      if (t.compare(p, nd.size(), nd) == 0) want.push_back(p);
    std::vector<long> got;
    int32_t pos = -1;
    while (const char* hit = study_search(&head_, n->sv(), ss, es, &pos, false)) {
      got.push_back(off(hit));
      ASSERT_EQ(pos, off(hit) + rare);
      ASSERT_LE(got.size(), t.size());
    }
    ASSERT_EQ(got, want) << "text '" << t << "' needle '" << nd << "' rare " << rare << " shifts "
                         << ss << "," << es;
    pos = -1;
    EXPECT_EQ(off(study_search(&head_, n->sv(), ss, es, &pos, true)), want.empty() ? -1 : want.back());
  }
}

// ---- case folding ----

TEST(FoldTable, SwapsAsciiLettersOnly) {
  for (int b = 0; b < 256; ++b) {
    int want = b;
    if (b >= 'a' && b <= 'z') want = b - 32;
    if (b >= 'A' && b <= 'Z') want = b + 32;
    EXPECT_EQ(TN_fold_table[b], want) << b;
  }
}

TEST(CompareNocase, Cases) {
  struct Case {
    const char* a;
    const char* b;
    int32_t len;
    int want;
  };
  const Case cases[] = {
      {"Hello", "hELLO", 5, 0}, {"abc", "abd", 3, 1}, {"abc", "abd", 2, 0},
      {"", "", 0, 0},           {"[", "{", 1, 1},     {"@", "`", 1, 1},
      {"\xc0", "\xe0", 1, 1},   {"a\0b", "A\0B", 3, 0}, {"Zz", "zZ", 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(compare_nocase(c.a, c.b, c.len), c.want) << c.a << "/" << c.b;
}

TEST(CompareNocase, LocaleTableIsConsulted) {
  unsigned char saved[256];
  std::memcpy(saved, TN_locale_fold_table, sizeof saved);
  EXPECT_EQ(compare_nocase_locale("aB", "Ab", 2), 0);
  EXPECT_EQ(compare_nocase_locale("\xc0", "\xe0", 1), 1);
  TN_locale_fold_table[0xe0] = 0xc0;
  TN_locale_fold_table[0xc0] = 0xe0;
  EXPECT_EQ(compare_nocase_locale("\xc0", "\xe0", 1), 0);
  EXPECT_EQ(compare_nocase("\xc0", "\xe0", 1), 1);  // the ASCII table is unchanged
  std::memcpy(TN_locale_fold_table, saved, sizeof saved);
}

}  // namespace
