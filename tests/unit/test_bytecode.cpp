// The bytecode loader fed from memory streams, the live-op table and the
// quoting of B's literals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compiler/op_registry.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "core/memory.h"
#include "core/runloop.h"
#include "ext/B/b_objects.h"
#include "ext/B/b_quote.h"
#include "ext/B/bytecode.h"
#include "tests/unit/value_test_support.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Builds instruction streams byte by byte. Multi-byte operands go high byte first, so u32(10)
// yields the bytes 0, 0, 0, 10.
class BytecodeTest : public IsolatedValues {
 protected:
  // Runs the stream; the result of bytecode_run.
  int run(const std::string& bytes) {
    FILE* in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    // fmemopen may refuse a buffer of size zero, so an empty stream is read from an empty
    // temporary file.
    if (bytes.empty()) in = std::tmpfile();
    const int r = bytecode_run(in);
    std::fclose(in);
    return r;
  }
  static std::string u8(int v) { return std::string(1, static_cast<char>(v)); }
  static std::string u16(uint32_t v) { return u8((v >> 8) & 255) + u8(v & 255); }
  static std::string u32(uint32_t v) { return u16(v >> 16) + u16(v & 0xffff); }
};

// Instruction 0 ends the run with result 0, while running out of data between instructions gives
// -1. The last stream shows that a # line and a blank line ahead of the instruction do not change
// the result.
TEST_F(BytecodeTest, EndsAtInstructionZeroOrAtTheEnd) {
  EXPECT_EQ(run(""), -1);
  EXPECT_EQ(run(u8(0)), 0);
  EXPECT_EQ(run("# note\n\n" + u8(0)), 0);
}

TEST_F(BytecodeTest, TableGrowsAndNeverShrinks) {
  const int32_t before = TN_bytecode_obj_max;
  // Index 10 is filled first and then the lower index 3, so the second store would reveal a table
  // that is cut back to the latest index.
  EXPECT_EQ(run(u8(6) + u8(1) + u8(3) + u32(10) + u8(7) + u8(0) + u8(4) + u32(3) + u8(0)), 0);
  // The bound is a minimum because the table is global and may already be larger when the test
  // starts.
  EXPECT_GE(TN_bytecode_obj_max, 10);
  EXPECT_GE(TN_bytecode_obj_max, before);
  EXPECT_NE(bytecode_table_at(3), nullptr);
  EXPECT_EQ(bytecode_table_at(1u << 30), nullptr);
}

// The operand comes as two 32-bit halves, high half first: 0xffffffff and 0xfffffffb join to -5.
// The last two rows are 2^32 and 2^31; the second is just one above the int32_t maximum, and both
// leave the integer at 0.
TEST_F(BytecodeTest, Int64StoresOnlyWhatFits) {
  struct row {
    uint32_t high, low;
    int32_t want;
  } rows[] = {{0, 5, 5}, {0xffffffffu, 0xfffffffbu, -5}, {1, 0, 0}, {0, 0x80000000u, 0}};
  for (const row& r : rows) {
    ASSERT_EQ(run(u8(6) + u8(1) + u8(3) + u32(20) + u8(20) + u32(r.high) + u32(r.low) + u8(0)), 0);
    auto* sv = static_cast<SV*>(bytecode_table_at(20));
    ASSERT_NE(sv, nullptr);
    EXPECT_EQ(sv_IV(sv), r.want);
  }
}

// The op keeps its own type and borrows only the handler, so code that switches on type still sees
// mapstart.
TEST_F(BytecodeTest, MapstartRunsTheGrepstartHandler) {
  ASSERT_EQ(run(u8(7) + u8(5) + u8(4) + u32(30) + u8(86) + u16(OP_mapstart) + u8(0)), 0);
  auto* op = static_cast<OP*>(bytecode_table_at(30));
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->type, OP_mapstart);
  EXPECT_EQ(op->ppaddr, TN_op_handlers[OP_grepstart]);
  EXPECT_GE(op_registry_size(op), sizeof(LOOP));
}

// Each stream is wrong in one operand, and the whole message is compared, including the number it
// reports. In the string row, for instance, the count says 100 while two bytes are left.
TEST_F(BytecodeTest, MalformedStreamsDie) {
  const std::pair<std::string, std::string> rows[] = {
      {u8(119), "Illegal bytecode instruction 119\n"},
      {u8(1) + u32(5000000), "Malformed bytecode stream: object table index out of range (5000000)"},
      {u8(9) + u32(100) + "ab", "Malformed bytecode stream: string count larger than the data left"},
      {u8(14) + u8(0), "Malformed bytecode stream: truncated operand"},
      {u8(5) + u8(4), "Malformed bytecode stream: special value index out of range (4)"},
      {u8(7) + u8(13), "Malformed bytecode stream: op record kind out of range (13)"},
  };
  for (const auto& [stream, message] : rows) EXPECT_EQ(die_text([&] { run(stream); }), message);
}

TEST(OpRegistry, LiveOpsAreKnownUntilFreed) {
  auto* op = static_cast<OP*>(guarded_malloc(sizeof(UNOP)));
  // Allocating a block does not register it; the size is 0 until op_registry_add records it.
  EXPECT_EQ(op_registry_size(op), 0u);
  op_registry_add(op, sizeof(UNOP));
  EXPECT_EQ(op_registry_size(op), sizeof(UNOP));
  op_record_free(op);
  EXPECT_EQ(op_registry_size(nullptr), 0u);
}

class QuoteTest : public IsolatedValues {};

TEST_F(QuoteTest, StringsAndCharacters) {
  // Takes over the result: the bytes are copied by their stored length before the value is
  // released, so callers can quote inline without leaking.
  auto text = [](SV* sv) {
    std::string s(sv_PV(sv), static_cast<size_t>(sv_CUR(sv)));
    sv_release(sv);
    return s;
  };
  SV* undef = sv_create(0);
  // An undefined value becomes a bare 0 without quotes, which C reads as a null pointer and not as
  // an empty string.
  EXPECT_EQ(text(sv_quote_c_string(undef)), "0");
  // The length is passed because the text contains a NUL. Unprintable bytes come out as three
  // octal digits, the most a C escape takes, so a digit that follows cannot be read as part of the
  // escape.
  SV* s = sv_new_bytes("a\0\"\351", 4);
  EXPECT_EQ(text(sv_quote_c_string(s)), "\"a\\000\\\"\\351\"");
  // Only the first of the four bytes is used for a character literal.
  EXPECT_EQ(text(sv_quote_c_char(s)), "'a'");
  SV* q = sv_new_bytes("'", 1);
  EXPECT_EQ(text(sv_quote_c_char(q)), "'\\''");
  sv_release(undef);
  sv_release(s);
  sv_release(q);
}

}  // namespace
