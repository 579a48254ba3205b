// The op tables: coverage, spec words, record classes and handler stubs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "compiler/ck.h"
#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "core/jump.h"
#include "core/messages.h"
#include "ops/pp.h"

namespace {

using ::testing::StartsWith;

// Declared arguments of a type as a signature, "F S?" style.
std::string signature_of(uint16_t type) {
  // Indexed by the low three bits of an argument kind; the optional bit adds "?". For substr the
  // kinds 1, 1, 9, 9 give "S S S? S?".
  static const char letters[] = "-SLAHBFR";
  std::string sig;
  for (int i = 0; i < OP_MAX_ARGS; i++) {
    op_arg_kind k = op_arg_kind_at(type, i);
    // Arguments are contiguous, so the first empty one ends the list.
    if (k == ARG_NONE) break;
    if (!sig.empty()) sig += ' ';
    sig += letters[k & 7];
    if (k & ARG_OPTIONAL) sig += '?';
  }
  return sig;
}

int find_op(const char* name) {
  // A linear search by name; -1 if there is none.
  for (int i = 0; i < TN_op_count; i++)
    if (std::strcmp(TN_op_name_strings[i], name) == 0) return i;
  return -1;
}

// Runs a handler that is expected to die; returns the die message.
std::string die_text_of(op_handler h) {
  try {
    // Dying is a jump thrown as an exception, so control gets past this line only if the handler
    // returns.
    h(TN_current_op);
  } catch (const tarn_jump&) {
    return last_die_message();
  }
  // Matches no panic text, so a handler that returns fails the caller's check with a readable
  // message.
  return "(returned)";
}

TEST(OpTables, CountsAndNumbering) {
  // The tables are indexed by op number, so one type added or removed in the middle shifts every
  // later entry. The pinned numbers catch that: with 348 types, the last one is 347.
  EXPECT_EQ(TN_op_count, 348);
  EXPECT_EQ(TN_OP_COUNT, 348);
  EXPECT_EQ(OP_null, 0);
  EXPECT_EQ(OP_sassign, 36);
  EXPECT_EQ(OP_grepstart, 152);
  EXPECT_EQ(OP_mapstart, 154);
  EXPECT_EQ(OP_threadsv, 347);
  EXPECT_EQ(sizeof(TN_op_specs) / sizeof(TN_op_specs[0]), 348u);
}

TEST(OpTables, NamesUniqueAndNonEmpty) {
  std::set<std::string> names;
  for (int i = 0; i < TN_op_count; i++) {
    ASSERT_NE(TN_op_name_strings[i], nullptr) << i;
    ASSERT_NE(TN_op_descriptions[i], nullptr) << i;
    EXPECT_GT(std::strlen(TN_op_name_strings[i]), 0u) << i;
    EXPECT_GT(std::strlen(TN_op_descriptions[i]), 0u) << i;
    // insert reports false for a name already seen, which catches duplicates.
    EXPECT_TRUE(names.insert(TN_op_name_strings[i]).second) << TN_op_name_strings[i];
    EXPECT_NE(TN_op_handlers[i], nullptr) << i;
    EXPECT_NE(TN_op_checks[i], nullptr) << i;
  }
  // The accessors hand out the tables themselves, not copies.
  EXPECT_EQ(op_name_table(), TN_op_name_strings);
  EXPECT_EQ(op_desc_table(), TN_op_descriptions);
}

// An op with an integer version must be followed directly by it, as add is by i_add, so that the
// integer op is found at the type plus one.
TEST(OpTables, IntVariantFollowedByIntegerOp) {
  int variants = 0;
  for (int i = 0; i < TN_op_count; i++) {
    if (!(op_spec_bits(i) & ops::SPEC_INT_VARIANT)) continue;
    variants++;
    // Stops before the next line would read past the end of the name table.
    ASSERT_LT(i + 1, TN_op_count);
    EXPECT_EQ(std::string(TN_op_name_strings[i + 1]), std::string("i_") + TN_op_name_strings[i]);
  }
  EXPECT_EQ(variants, 17);
}

TEST(OpTables, SpecWordsWellFormed) {
  for (int i = 0; i < TN_op_count; i++) {
    // OPC_LOOP_EXIT is the highest class code.
    EXPECT_LE(op_class_of_type(i), OPC_LOOP_EXIT) << TN_op_name_strings[i];
    // Declared arguments are contiguous from the first nibble.
    bool ended = false;
    for (int a = 0; a < OP_MAX_ARGS; a++) {
      op_arg_kind k = op_arg_kind_at(i, a);
      if (k == ARG_NONE) {
        // After the first empty argument any further one is an error, since readers stop at the
        // gap and would miss it.
        ended = true;
      } else {
        EXPECT_FALSE(ended) << TN_op_name_strings[i] << " argument " << a;
        // A nibble with only the optional bit set would have no kind.
        EXPECT_NE(k & 7, 0) << TN_op_name_strings[i] << " argument " << a;
      }
    }
  }
  // sockpair declares five arguments, so -1 and 5 are the indexes just outside its list. Both must
  // read as no argument instead of shifting by a bad amount.
  EXPECT_EQ(op_arg_kind_at(OP_sockpair, -1), ARG_NONE);
  EXPECT_EQ(op_arg_kind_at(OP_sockpair, 5), ARG_NONE);
}

// The tallies of each spec bit and class code over all 348 types.
TEST(OpTables, BitAndClassTallies) {
  // One op can carry several bits, so these counts overlap and do not add up to 348.
  struct { uint32_t bit; int count; } bits[] = {
      {ops::SPEC_MARK, 51},       {ops::SPEC_FOLD, 64},        {ops::SPEC_SCALAR_RESULT, 261},
      {ops::SPEC_TARGET, 145},    {ops::SPEC_INT_RESULT, 157}, {ops::SPEC_INT_VARIANT, 17},
      {ops::SPEC_TOUCHES_VARS, 49}, {ops::SPEC_DEFAULT_TOPIC, 57},
  };
  for (const auto& b : bits) {
    int n = 0;
    for (int i = 0; i < TN_op_count; i++)
      if (op_spec_bits(i) & b.bit) n++;
    EXPECT_EQ(n, b.count) << "bit 0x" << std::hex << b.bit;
  }
  // One counter for each class code from 0 to OPC_LOOP_EXIT. Each type has exactly one class, so
  // the expected counts add up to 348.
  int per_class[15] = {};
  int with_args = 0;
  for (int i = 0; i < TN_op_count; i++) {
    per_class[op_class_of_type(i)]++;
    // Arguments start at the first nibble, so an empty first one means the op declares none.
    if (op_arg_kind_at(i, 0) != ARG_NONE) with_args++;
  }
  const int expected[15] = {33, 30, 45, 10, 2, 97, 4, 2, 3, 1, 2, 2, 83, 29, 5};
  for (int c = 0; c < 15; c++) EXPECT_EQ(per_class[c], expected[c]) << "class " << c;
  EXPECT_EQ(with_args, 272);
}

TEST(OpTables, SpotChecksOfSpecWords) {
  using namespace ops;
  // Each case gives the three parts of a spec word: the class, all the flag bits together, and the
  // arguments in the style of signature_of. The bits are compared as a whole, so an extra bit
  // fails as well as a missing one.
  struct Case {
    uint16_t type;
    op_class_code cls;
    uint32_t bits;
    const char* sig;
  } cases[] = {
      {OP_null, OPC_OP, 0, ""},
      {OP_const, OPC_SVOP, SPEC_SCALAR_RESULT, ""},
      {OP_sassign, OPC_OP, SPEC_SCALAR_RESULT, ""},
      {OP_sockpair, OPC_LISTOP, SPEC_SCALAR_RESULT | SPEC_INT_RESULT, "F F S S S"},
      {OP_msgrcv, OPC_LISTOP, SPEC_MARK | SPEC_SCALAR_RESULT | SPEC_TARGET | SPEC_INT_RESULT,
       "S S S S S"},
      {OP_substr, OPC_LISTOP, SPEC_SCALAR_RESULT | SPEC_TARGET, "S S S? S?"},
      {OP_open, OPC_LISTOP, SPEC_SCALAR_RESULT | SPEC_TARGET | SPEC_INT_RESULT, "F S?"},
      {OP_sort, OPC_LISTOP, SPEC_MARK, "B? L"},
      {OP_splice, OPC_LISTOP, SPEC_MARK, "A S? S? L"},
      {OP_add, OPC_BINOP, SPEC_FOLD | SPEC_SCALAR_RESULT | SPEC_TARGET | SPEC_INT_VARIANT, "S S"},
      {OP_i_add, OPC_BINOP, SPEC_FOLD | SPEC_SCALAR_RESULT | SPEC_TARGET | SPEC_INT_RESULT, "S S"},
      {OP_modulo, OPC_BINOP,
       SPEC_FOLD | SPEC_SCALAR_RESULT | SPEC_TARGET | SPEC_INT_RESULT | SPEC_INT_VARIANT, "S S"},
      {OP_preinc, OPC_UNOP, SPEC_SCALAR_RESULT | SPEC_INT_VARIANT | SPEC_TOUCHES_VARS, "S"},
      {OP_flip, OPC_UNOP, 0, "S S"},
      {OP_lslice, OPC_BINOP, 0, "H L L"},
      {OP_leaveloop, OPC_BINOP, 0, ""},
      {OP_length, OPC_OPTIONAL_KID,
       SPEC_SCALAR_RESULT | SPEC_TARGET | SPEC_INT_RESULT | SPEC_DEFAULT_TOPIC, "S?"},
      {OP_pop, OPC_OPTIONAL_KID, SPEC_SCALAR_RESULT | SPEC_INT_RESULT, "A"},
      {OP_readline, OPC_OPTIONAL_KID, SPEC_TARGET, ""},
      {OP_ftrread, OPC_FILE_TEST, SPEC_SCALAR_RESULT | SPEC_INT_RESULT | SPEC_DEFAULT_TOPIC, "F"},
      {OP_ftsize, OPC_FILE_TEST,
       SPEC_SCALAR_RESULT | SPEC_TARGET | SPEC_INT_RESULT | SPEC_DEFAULT_TOPIC, "F"},
      {OP_fttty, OPC_FILE_TEST, SPEC_SCALAR_RESULT | SPEC_INT_RESULT, "F"},
      {OP_last, OPC_LOOP_EXIT, SPEC_SCALAR_RESULT | SPEC_TOUCHES_VARS, ""},
      {OP_tie, OPC_LISTOP,
       SPEC_MARK | SPEC_SCALAR_RESULT | SPEC_INT_RESULT | SPEC_TOUCHES_VARS, "R S L"},
      {OP_print, OPC_LISTOP, SPEC_MARK | SPEC_SCALAR_RESULT | SPEC_INT_RESULT, "F? L"},
      {OP_trans, OPC_PVOP, SPEC_SCALAR_RESULT | SPEC_INT_RESULT, "S"},
      {OP_aelemfast, OPC_GVOP, SPEC_SCALAR_RESULT, "A S"},
      {OP_nextstate, OPC_COP, SPEC_SCALAR_RESULT, ""},
      {OP_enteriter, OPC_LOOP, SPEC_TOUCHES_VARS, ""},
      {OP_subst, OPC_PMOP, SPEC_SCALAR_RESULT | SPEC_INT_RESULT | SPEC_TOUCHES_VARS, "S"},
      {OP_range, OPC_CONDOP, 0, "S S"},
      {OP_regcomp, OPC_LOGOP, SPEC_SCALAR_RESULT, "S"},
      {OP_threadsv, OPC_OP, SPEC_SCALAR_RESULT | SPEC_TOUCHES_VARS, ""},
  };
  for (const Case& c : cases) {
    const char* name = TN_op_name_strings[c.type];
    EXPECT_EQ(op_class_of_type(c.type), c.cls) << name;
    EXPECT_EQ(op_spec_bits(c.type), c.bits) << name;
    EXPECT_EQ(signature_of(c.type), c.sig) << name;
  }
  // The word layout itself: bits, class, then nibbles from bit 12.
  EXPECT_EQ(TN_op_specs[OP_substr],
            SPEC_SCALAR_RESULT | SPEC_TARGET | (uint32_t{OPC_LISTOP} << CLASS_SHIFT) |
                (0x1u << 12) | (0x1u << 16) | (0x9u << 20) | (0x9u << 24));
  // The nibble 0x9 is the scalar kind, 1, plus the optional bit, 8.
  EXPECT_EQ(op_arg_kind_at(OP_open, 1), ARG_SCALAR | ARG_OPTIONAL);
  EXPECT_EQ(op_arg_kind_at(OP_sockpair, 4), ARG_SCALAR);
}

TEST(OpTables, NamesAndDescriptions) {
  // The name is an identifier while the description is text for messages, so the two can differ
  // widely, as ftrread and "-R" do.
  struct { uint16_t type; const char* name; const char* desc; } cases[] = {
      {OP_null, "null", "null operation"},
      {OP_readline, "readline", "<HANDLE>"},
      {OP_ftrread, "ftrread", "-R"},
      {OP_ftbinary, "ftbinary", "-B"},
      {OP_complement, "complement", "1's complement"},
      {OP_dofile, "dofile", "do 'file'"},
      {OP_flip, "flip", "range (or flip)"},
      {OP_mapstart, "mapstart", "map"},
      {OP_pipe_op, "pipe_op", "pipe"},
      {OP_bless, "bless", "bless"},
      {OP_threadsv, "threadsv", "per-thread variable"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(TN_op_name_strings[c.type], c.name);
    EXPECT_STREQ(TN_op_descriptions[c.type], c.desc);
  }
}

TEST(OpTables, RecordSizes) {
  // In the order of the class codes, since the table is indexed by them. The remaining three codes
  // have no record of their own.
  const size_t sizes[12] = {sizeof(OP),    sizeof(UNOP),  sizeof(BINOP), sizeof(LOGOP),
                            sizeof(CONDOP), sizeof(LISTOP), sizeof(PMOP),  sizeof(SVOP),
                            sizeof(GVOP),  sizeof(PVOP),  sizeof(LOOP),  sizeof(COP)};
  for (int c = 0; c < 12; c++) EXPECT_EQ(TN_op_sizes[c], sizes[c]) << "class " << c;
}

TEST(OpTables, RecordClassFromFlags) {
  // For some types the record depends on the flags of the op at hand. A file test is a UNOP with
  // KIDS and otherwise a GVOP with REF; stat with both shows that KIDS wins. A loop exit is a UNOP
  // with STACKED, a plain OP with SPECIAL and otherwise a PVOP; redo with both shows that STACKED
  // wins.
  struct Case {
    uint16_t type;
    uint8_t flags;
    // Decides for sassign, where the backwards bit turns a BINOP into a UNOP. nextstate stays a
    // COP even with every bit set.
    uint8_t priv;
    op_class_code want;
  } cases[] = {
      {OP_null, 0, 0, OPC_OP},
      {OP_null, opf::KIDS, 0, OPC_UNOP},
      {OP_null, opf::REF | opf::STACKED, 0, OPC_OP},
      {OP_sassign, opf::KIDS, 0, OPC_BINOP},
      {OP_sassign, opf::KIDS, opp::SASSIGN_BACKWARDS, OPC_UNOP},
      {OP_ftrread, 0, 0, OPC_OP},
      {OP_ftrread, opf::REF, 0, OPC_GVOP},
      {OP_ftrread, opf::KIDS, 0, OPC_UNOP},
      {OP_stat, opf::KIDS | opf::REF, 0, OPC_UNOP},
      {OP_last, 0, 0, OPC_PVOP},
      {OP_next, opf::SPECIAL, 0, OPC_OP},
      {OP_goto, opf::STACKED, 0, OPC_UNOP},
      {OP_redo, opf::STACKED | opf::SPECIAL, 0, OPC_UNOP},
      {OP_shift, 0, 0, OPC_OP},
      {OP_shift, opf::KIDS, 0, OPC_UNOP},
      {OP_const, opf::KIDS, 0, OPC_SVOP},
      {OP_match, 0, 0, OPC_PMOP},
      {OP_aassign, opf::KIDS, opp::AASSIGN_COMMON, OPC_BINOP},
      {OP_nextstate, 0, 0xff, OPC_COP},
  };
  for (const Case& c : cases) {
    // Zeroed, so the answer can depend only on the three fields set below.
    OP o{};
    o.type = c.type;
    o.flags = c.flags;
    o.private_ = c.priv;
    EXPECT_EQ(op_record_class(&o), c.want)
        << TN_op_name_strings[c.type] << " flags 0x" << std::hex << int{c.flags};
  }
}

TEST(OpTables, SetTypeSetsHandler) {
  OP o{};
  // Type and handler must change together: an op that kept its old handler would run as the old
  // type.
  op_set_type(&o, OP_add);
  EXPECT_EQ(o.type, OP_add);
  EXPECT_EQ(o.ppaddr, TN_op_handlers[OP_add]);
  EXPECT_EQ(o.ppaddr, &pp_add);
  // A second change replaces the handler again, so no trace of add is left.
  op_set_type(&o, OP_null);
  EXPECT_EQ(o.ppaddr, &pp_null);
}

TEST(OpTables, CheckRoutineAssignment) {
  struct { uint16_t type; op_check ck; } cases[] = {
      {OP_null, ck_none},          {OP_sassign, ck_none},         {OP_const, ck_const_readonly},
      {OP_lstat, ck_filetest},     {OP_stat, ck_filetest},        {OP_i_postdec, ck_lvalue_args},
      {OP_bit_or, ck_copy_hints},  {OP_mapstart, ck_grep},        {OP_entersub, ck_call_proto},
      {OP_entereval, ck_eval_try}, {OP_select, ck_select_form},   {OP_sselect, ck_select_form},
      {OP_seq, ck_none},           {OP_sge, ck_locale_flag},      {OP_lock, ck_ref_args},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TN_op_checks[c.type], c.ck) << TN_op_name_strings[c.type];
  // The file tests are the run of types from ftrread to ftbinary.
  int tests = 0;
  // Relies on the file tests having consecutive numbers, so a type placed among them fails here or
  // in the count of 27.
  for (int t = OP_ftrread; t <= OP_ftbinary; t++) {
    EXPECT_EQ(TN_op_checks[t], ck_filetest) << TN_op_name_strings[t];
    tests++;
  }
  EXPECT_EQ(tests, 27);
  // These checks pin both ends of the run: lstat, stat, the 27 tests and then chdir. The ops just
  // before and just after it must use some other check routine.
  EXPECT_EQ(OP_stat + 1, OP_ftrread);
  EXPECT_EQ(OP_lstat + 1, OP_stat);
  EXPECT_NE(TN_op_checks[OP_lstat - 1], ck_filetest);
  EXPECT_NE(TN_op_checks[OP_ftbinary + 1], ck_filetest);
  EXPECT_EQ(find_op("chdir"), OP_ftbinary + 1);
}

TEST(OpTables, NoneCheckReturnsItsOp) {
  OP o{};
  o.type = OP_stub;
  o.flags = opf::PARENS;
  // The same op comes back with its type and flags untouched, so the routine suits types that need
  // no checking.
  EXPECT_EQ(ck_none(&o), &o);
  EXPECT_EQ(o.type, OP_stub);
  EXPECT_EQ(o.flags, opf::PARENS);
}

TEST(OpTables, UnbuiltStubDiesNamingItsOp) {
  // The lambda has no return statement because op_unbuilt_handler leaves by a jump.
  EXPECT_THAT(die_text_of([](OP*) -> OP* { op_unbuilt_handler("add"); }),
              StartsWith("panic: unimplemented op add"));
  // Any handler still a stub dies with its own op's name.
  int stubbed = -1;
  // Stops at the first stub, since one is enough to show that a table entry carries its own op's
  // name.
  for (int i = 0; i < TN_op_count && stubbed < 0; i++)
    if (op_handler_unbuilt(TN_op_handlers[i])) stubbed = i;
  // With no stub left there is nothing to run, so the test is skipped instead of indexing with -1.
  if (stubbed < 0) GTEST_SKIP() << "every handler is written";
  EXPECT_THAT(die_text_of(TN_op_handlers[stubbed]),
              StartsWith(std::string("panic: unimplemented op ") + TN_op_name_strings[stubbed]));
}

TEST(OpTables, UnbuiltCheckDiesNamingItsRoutine) {
  try {
    op_unbuilt_check("ck_split");
  } catch (const tarn_jump&) {
    EXPECT_THAT(last_die_message(), StartsWith("panic: unimplemented check routine ck_split"));
    return;
  }
  // Reached only if the call came back without dying.
  ADD_FAILURE() << "op_unbuilt_check returned";
}

TEST(OpTables, MapstartHandlerPanics) {
  EXPECT_EQ(TN_op_handlers[OP_mapstart], &pp_mapstart);
  // mapstart has a real handler whose whole job is to panic, so it must not count as a stub, and
  // its message differs from a stub's.
  EXPECT_FALSE(op_handler_unbuilt(&pp_mapstart));
  EXPECT_THAT(die_text_of(TN_op_handlers[OP_mapstart]), StartsWith("panic: mapstart"));
}

}  // namespace
