// The interpreter stacks: start sizes, growth sequences, level switches
// and the release of temporaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compiler/op.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "stacks_fixture.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Checks the interpreter's stacks by reading the globals that describe them before and after each
// operation. The argument stack lives in an array belonging to the current level, and its base,
// top and limit are cached in globals that must be set anew whenever the array grows or the level
// changes. For that reason the tests keep positions as indices from the base, not as pointers,
// across a growth. Marks, return ops and temporaries are shared by all levels, while contexts
// belong to one level. The fixture builds the stacks in SetUp and frees them in TearDown, and some
// tests call both themselves to begin afresh.
int32_t argstack_index(SV** p) { return static_cast<int32_t>(p - TN_argstack_base); }

TEST_F(StacksTest, MainLevelAndGlobalStacksStartAtTheirSizes) {
  stack_record* main_level = TN_current_stack_record;
  ASSERT_NE(main_level, nullptr);
  EXPECT_EQ(main_level->kind, SR_MAIN);
  EXPECT_EQ(main_level->previous, nullptr);
  EXPECT_EQ(main_level->next, nullptr);
  EXPECT_EQ(main_level->context_index, -1);
  // The highest usable index, so there is room for 106 entries.
  EXPECT_EQ(main_level->context_max, 105);
  EXPECT_EQ(TN_main_argstack, main_level->argstack);
  EXPECT_EQ(TN_current_argstack, main_level->argstack);

  av_body* b = sv_av(TN_current_argstack);
  EXPECT_EQ(b->FLAGS & AV_REAL, 0);
  EXPECT_EQ(b->MAX, 127);
  EXPECT_EQ(TN_argstack_base, b->ARRAY);
  EXPECT_EQ(TN_argstack_top, TN_argstack_base);
  // The limit is the last usable slot, not one past it: MAX 127 stands for 128 slots.
  EXPECT_EQ(TN_argstack_limit, TN_argstack_base + 127);
  // Slot 0 is a filler. The top points at the last item pushed, so an empty stack has its top at
  // the base and real items start at index 1.
  EXPECT_EQ(TN_argstack_base[0], &TN_sv_undef);

  EXPECT_EQ(TN_temps_capacity, 128);
  EXPECT_EQ(TN_temps_top, -1);
  EXPECT_EQ(TN_temps_watermark, -1);
  EXPECT_EQ(TN_mark_limit - TN_mark_base, 32);
  EXPECT_EQ(TN_mark_top, TN_mark_base);
  EXPECT_EQ(main_level->mark_base, TN_mark_top);
  EXPECT_EQ(TN_scope_capacity, 32);
  EXPECT_EQ(TN_scope_depth, 0);
  EXPECT_EQ(TN_save_capacity, 128);
  EXPECT_EQ(TN_save_top, 0);
  EXPECT_EQ(TN_return_ops_capacity, 16);
  EXPECT_EQ(TN_return_ops_top, 0);
}

TEST_F(StacksTest, MarkStackGrowsByHalfAtItsLimitAndKeepsMarks) {
  // Capacity seen before each push, for the pushes that grow it.
  const std::vector<std::pair<int, int64_t>> growth = {{32, 48}, {48, 72}, {72, 108}};
  size_t next_growth = 0;
  for (int i = 1; i <= 80; ++i) {
    const int64_t before = TN_mark_limit - TN_mark_base;
    mark_push(TN_argstack_base + i % 100);
    const int64_t after = TN_mark_limit - TN_mark_base;
    if (after != before) {
      ASSERT_LT(next_growth, growth.size());
      EXPECT_EQ(i, growth[next_growth].first) << "grew at the wrong push";
      EXPECT_EQ(after, growth[next_growth].second);
      ++next_growth;
    }
    ASSERT_EQ(TN_mark_top - TN_mark_base, i);
  }
  EXPECT_EQ(next_growth, growth.size());
  for (int i = 1; i <= 80; ++i) EXPECT_EQ(TN_mark_base[i], i % 100) << "mark " << i;
  // Marks are stored as offsets from the argument stack's base, so they hold when that stack
  // moves.
  EXPECT_EQ(mark_pop(), 80);
  EXPECT_EQ(TN_mark_top - TN_mark_base, 79);
}

TEST_F(StacksTest, ReturnOpStackGrowsThroughItsSequence) {
  // Sized once, so the addresses pushed stay valid for the comparison at the end.
  std::vector<OP> ops(200);
  std::vector<int32_t> capacities = {TN_return_ops_capacity};
  for (OP& op : ops) {
    return_stack_push(&op);
    if (TN_return_ops_capacity != capacities.back()) capacities.push_back(TN_return_ops_capacity);
  }
  // Each size is one and a half times the last, rounded down: 81 gives 121, 121 gives 181, 181
  // gives 271.
  EXPECT_EQ(capacities, (std::vector<int32_t>{16, 24, 36, 54, 81, 121, 181, 271}));
  EXPECT_EQ(TN_return_ops_top, 200);
  for (int i = 199; i >= 0; --i) ASSERT_EQ(return_stack_pop(), &ops[i]);
  EXPECT_EQ(TN_return_ops_top, 0);
}

TEST_F(StacksTest, ReturnStackPopOnEmptyYieldsNull) {
  EXPECT_EQ(return_stack_pop(), nullptr);
  // Popping an empty stack must leave the top at 0 and not take it below.
  EXPECT_EQ(TN_return_ops_top, 0);
  OP op{};
  return_stack_push(&op);
  EXPECT_EQ(return_stack_pop(), &op);
  EXPECT_EQ(return_stack_pop(), nullptr);
}

TEST_F(StacksTest, ContextArrayGrowsByHalfKeepingEntries) {
  stack_record* rec = TN_current_stack_record;
  // Marks every entry with a recognisable type, so that a growth which lost or shifted entries
  // would show.
  for (int32_t i = 0; i <= rec->context_max; ++i) rec->contexts[i].type = static_cast<uint32_t>(i % 6);
  rec->context_index = rec->context_max;

  std::vector<int32_t> maxima = {rec->context_max};
  for (int round = 0; round < 3; ++round) {
    const int32_t index = context_array_grow();
    // Growing returns the index after the current one and does not move context_index itself.
    EXPECT_EQ(index, rec->context_index + 1);
    maxima.push_back(rec->context_max);
    // The caller makes the new entry innermost; use the whole array.
    for (int32_t i = index; i <= rec->context_max; ++i) rec->contexts[i].type = static_cast<uint32_t>(i % 6);
    rec->context_index = rec->context_max;
  }
  // Half is added to the highest index and rounded down: 105 to 157, 235, then 352.
  EXPECT_EQ(maxima, (std::vector<int32_t>{105, 157, 235, 352}));
  for (int32_t i = 0; i <= rec->context_max; ++i) ASSERT_EQ(rec->contexts[i].type, static_cast<uint32_t>(i % 6));
}

TEST_F(StacksTest, ContextArrayOfAnUpperLevelGrowsFromItsOwnSize) {
  stack_level_push(SR_SORT);
  stack_record* rec = TN_current_stack_record;
  EXPECT_EQ(rec->context_max, 24);
  rec->context_index = 24;
  EXPECT_EQ(context_array_grow(), 25);
  EXPECT_EQ(rec->context_max, 36);
  EXPECT_EQ(context_array_grow(), 25);  // the index is the caller's to move
  EXPECT_EQ(rec->context_max, 54);
  stack_level_pop();
}

TEST_F(StacksTest, ArgstackExtendGrowsThroughTheArrayRuleAndRebases) {
  // (items already pushed, n asked for, MAX after the extension)
  struct Case {
    int32_t items;
    int32_t n;
    int32_t max_after;
  };
  // From MAX 127 to index items + n + 128, plus 127 / 5, sized to a power
  // of two less 16 (in 4-byte units).
  const Case table[] = {
      {0, 10, 251},      // 163: 252 slots
      {100, 1, 507},     // 254: 508 slots
      {120, 130, 507},   // 403: 508 slots
      {127, 400, 1019},  // 680: 1020 slots
  };
  for (const Case& c : table) {
    // Every row assumes a stack with MAX 127, so the one enlarged by the previous row is replaced.
    TearDown();
    SetUp();
    SCOPED_TRACE(testing::Message() << "items " << c.items << " n " << c.n);
    SV** top = TN_argstack_top;
    // Writes through the local top only; argstack_extend is given that pointer and stores the
    // moved one in TN_argstack_top.
    for (int32_t i = 1; i <= c.items; ++i) *++top = (i % 2) ? &TN_sv_yes : &TN_sv_no;
    SV** old_base = TN_argstack_base;
    SV** new_top = argstack_extend(top, top, c.n);
    // In the second row 100 + 1 + 128 + 25 = 254, and 255 slots of 4 bytes are 1020. That exceeds
    // 1024 - 16 = 1008, so the next size is 2048 - 16 = 2032 bytes, or 508 slots.
    EXPECT_EQ(sv_av(TN_current_argstack)->MAX, c.max_after);
    EXPECT_EQ(TN_argstack_base, sv_av(TN_current_argstack)->ARRAY);
    EXPECT_NE(TN_argstack_base, old_base);
    EXPECT_EQ(TN_argstack_limit, TN_argstack_base + c.max_after);
    EXPECT_EQ(new_top, TN_argstack_top);
    EXPECT_EQ(argstack_index(new_top), c.items);
    EXPECT_EQ(TN_argstack_base[0], &TN_sv_undef);
    for (int32_t i = 1; i <= c.items; ++i)
      ASSERT_EQ(TN_argstack_base[i], (i % 2) ? &TN_sv_yes : &TN_sv_no) << "item " << i;
    // The guard against re-entry has to be down again, or the next extension would abort.
    EXPECT_EQ(TN_argstack_grow_guard, 0);
  }
}

TEST_F(StacksTest, ArgstackExtendSizesFromThePositionNotTheTop) {
  // The top stays at 5 while the position passed is 100; the size follows the position, the
  // returned pointer follows the top.
  SV** top = TN_argstack_base + 5;
  for (int i = 1; i <= 5; ++i) TN_argstack_base[i] = &TN_sv_yes;
  // Position 100 slots up: index 100 + 20 + 128 = 248, + 127/5 = 273.
  SV** new_top = argstack_extend(top, TN_argstack_base + 100, 20);
  EXPECT_EQ(argstack_index(new_top), 5);
  // Index 273 needs 274 slots, more than 252, so the array goes to 508.
  EXPECT_EQ(sv_av(TN_current_argstack)->MAX, 507);
}

TEST_F(StacksTest, ArgstackRoomExtendsOnlyWhenShort) {
  SV** top = TN_argstack_base + 100;
  SV** base = TN_argstack_base;
  EXPECT_EQ(argstack_room(top, 27), top);  // 27 slots remain up to the limit
  EXPECT_EQ(TN_argstack_base, base);
  // One slot more than the 27 left, so the array moves and the old pointers may no longer be used.
  SV** moved = argstack_room(top, 28);
  EXPECT_NE(TN_argstack_base, base);
  EXPECT_EQ(argstack_index(moved), 100);
  EXPECT_GE(TN_argstack_limit - moved, 28);
}

TEST_F(StacksTest, ArgstackExtendAbortsWhenReentered) {
  // The statement runs in a child process, so the raised guard does not reach the tests that
  // follow.
  EXPECT_DEATH(
      {
        TN_argstack_grow_guard = 1;
        argstack_extend(TN_argstack_top, TN_argstack_top, 1);
      },
      "");
}

TEST_F(StacksTest, LevelsAreCreatedOnceAndReusedWhenEnteredAgain) {
  stack_record* main_level = TN_current_stack_record;
  AV* main_array = TN_current_argstack;
  for (int i = 1; i <= 3; ++i) argstack_push(&TN_sv_yes);
  mark_push(TN_argstack_top);

  stack_level_push(SR_TIE_METHOD);
  stack_record* tie_level = TN_current_stack_record;
  ASSERT_NE(tie_level, main_level);
  EXPECT_EQ(tie_level->kind, SR_TIE_METHOD);
  EXPECT_EQ(tie_level->previous, main_level);
  EXPECT_EQ(main_level->next, tie_level);
  EXPECT_EQ(tie_level->context_max, 24);
  EXPECT_EQ(tie_level->mark_base, TN_mark_top);
  // Entering a level stores the number of items of the level being left in its array's FILL, from
  // which the top is found again on return.
  EXPECT_EQ(sv_av(main_array)->FILL, 3);
  EXPECT_EQ(TN_current_argstack, tie_level->argstack);
  EXPECT_EQ(TN_argstack_base, sv_av(tie_level->argstack)->ARRAY);
  EXPECT_EQ(TN_argstack_top, TN_argstack_base);
  // Upper levels begin smaller than the main one: 32 slots against 128.
  EXPECT_EQ(TN_argstack_limit, TN_argstack_base + 31);
  EXPECT_EQ(TN_argstack_base[0], &TN_sv_undef);
  argstack_push(&TN_sv_no);

  stack_level_push(SR_SORT);
  stack_record* sort_level = TN_current_stack_record;
  EXPECT_EQ(sort_level->previous, tie_level);
  EXPECT_EQ(tie_level->next, sort_level);
  EXPECT_EQ(sv_av(tie_level->argstack)->FILL, 1);
  // Left dirty on purpose, so the later check for -1 proves that entering again resets the record.
  sort_level->context_index = 4;
  argstack_push(&TN_sv_no);
  argstack_push(&TN_sv_no);

  stack_level_pop();
  EXPECT_EQ(TN_current_stack_record, tie_level);
  EXPECT_EQ(argstack_index(TN_argstack_top), 1);
  // Leaving a level only steps back; the record above stays linked for the next entry.
  EXPECT_EQ(tie_level->next, sort_level);
  stack_level_pop();
  EXPECT_EQ(TN_current_stack_record, main_level);
  EXPECT_EQ(TN_current_argstack, main_array);
  EXPECT_EQ(TN_argstack_base, sv_av(main_array)->ARRAY);
  // The three items pushed before the first switch are still counted.
  EXPECT_EQ(argstack_index(TN_argstack_top), 3);
  EXPECT_EQ(TN_argstack_limit, TN_argstack_base + 127);

  // Entering again reuses both records, reset for the new use.
  stack_level_push(SR_DESTROY);
  EXPECT_EQ(TN_current_stack_record, tie_level);
  EXPECT_EQ(tie_level->kind, SR_DESTROY);
  EXPECT_EQ(argstack_index(TN_argstack_top), 0);
  stack_level_push(SR_OVERLOAD);
  EXPECT_EQ(TN_current_stack_record, sort_level);
  EXPECT_EQ(sort_level->kind, SR_OVERLOAD);
  EXPECT_EQ(sort_level->context_index, -1);
  EXPECT_EQ(argstack_index(TN_argstack_top), 0);
  // The chain still ends here: entering two levels again made no third record.
  EXPECT_EQ(sort_level->next, nullptr);
}

TEST_F(StacksTest, TheInnermostEntryFollowsTheIndexTheLevelAndTheArray) {
  stack_record* main_level = TN_current_stack_record;
  EXPECT_EQ(TN_innermost_context, &TN_no_context);
  EXPECT_EQ(TN_no_context.argstack_offset, 0);
  context_index_set(main_level, 2);
  EXPECT_EQ(TN_innermost_context, &main_level->contexts[2]);

  // A new level has no entries; leaving it gives the one below back.
  stack_level_push(SR_TIE_METHOD);
  EXPECT_EQ(TN_innermost_context, &TN_no_context);
  context_index_set(TN_current_stack_record, 0);
  EXPECT_EQ(TN_innermost_context, &TN_current_stack_record->contexts[0]);
  stack_level_pop();
  EXPECT_EQ(TN_innermost_context, &main_level->contexts[2]);

  // Growing the array moves the entries: it points into the new array.
  context_index_set(main_level, main_level->context_max);
  const int32_t innermost = main_level->context_index;
  context_array_grow();
  // Same index, new array: growing has to derive the pointer again.
  EXPECT_EQ(TN_innermost_context, &main_level->contexts[innermost]);
  context_index_set(main_level, -1);
  EXPECT_EQ(TN_innermost_context, &TN_no_context);
}

TEST_F(StacksTest, GrowingAnUpperLevelKeepsItAcrossSwitches) {
  stack_level_push(SR_SIGNAL);
  stack_record* level = TN_current_stack_record;
  SV** top = TN_argstack_top;
  // Fills the level exactly to its limit of 31, so that asking for five more must grow it.
  for (int i = 1; i <= 31; ++i) *++top = &TN_sv_yes;
  top = argstack_room(top, 5);
  for (int i = 0; i < 5; ++i) *++top = &TN_sv_no;
  // The pushes went through a local pointer; the global has to catch up before the level is left.
  TN_argstack_top = top;
  const int32_t grown_max = sv_av(level->argstack)->MAX;
  EXPECT_GT(grown_max, 31);
  stack_level_pop();
  stack_level_push(SR_SIGNAL);
  EXPECT_EQ(TN_current_stack_record, level);
  // On re-entry the limit is worked out from the array's grown MAX, not from the starting size.
  EXPECT_EQ(TN_argstack_limit, TN_argstack_base + grown_max);
  stack_level_pop();
}

TEST_F(StacksTest, PopBelowTheMainLevelEndsWithPopstackPanic) {
  // Runs in a child process; the anchored pattern demands that the panic line is all that was
  // written.
  EXPECT_EXIT(stack_level_pop(), testing::ExitedWithCode(1), "^panic: POPSTACK\n$");
}

TEST_F(StacksTest, FreeStacksFreesLevelsAboveAndBelowTheCurrentOne) {
  stack_level_push(SR_REQUIRE);
  stack_level_push(SR_WARN_HOOK);
  stack_level_pop();  // current is the middle level, one kept above it
  TearDown();         // leak checking covers the records and arrays
  EXPECT_EQ(TN_current_stack_record, nullptr);
  EXPECT_EQ(TN_mark_base, nullptr);
  EXPECT_EQ(TN_return_ops, nullptr);
  EXPECT_EQ(TN_save_entries, nullptr);
  EXPECT_EQ(TN_scope_marks, nullptr);
  EXPECT_EQ(TN_temps, nullptr);
  // The fixture tears down once more after the body, so it needs live stacks again.
  SetUp();
}

TEST_F(StacksTest, ReleaseTempsWithTheFloorAtTheTopReleasesNothing) {
  SV* held = sv_create(0);
  ++held->REFCNT;  // one count for the temporaries stack, one for us
  // Sets up by hand what a temporary looks like: the flag plus an entry on the stack.
  held->FLAGS |= TEMP;
  TN_temps[++TN_temps_top] = held;
  TN_temps[++TN_temps_top] = nullptr;  // an emptied slot is skipped

  // Only entries above the watermark are released, and with it at the top there are none.
  TN_temps_watermark = TN_temps_top;
  release_temps();
  EXPECT_EQ(TN_temps_top, 1);
  EXPECT_EQ(held->REFCNT, 2u);
  EXPECT_NE(held->FLAGS & TEMP, 0u);

  TN_temps_watermark = -1;
  release_temps();
  EXPECT_EQ(TN_temps_top, -1);
  // A released slot is cleared, so no stale pointer remains above the top.
  EXPECT_EQ(TN_temps[0], nullptr);
  EXPECT_EQ(held->REFCNT, 1u);
  EXPECT_EQ(held->FLAGS & TEMP, 0u);
  sv_release(held);
}

TEST_F(StacksTest, ReleaseTempsKeepsEntriesAtOrBelowTheFloor) {
  std::vector<SV*> values;
  for (int i = 0; i < 200; ++i) {
    SV* sv = sv_new_temp();
    // The extra count keeps each value alive after its release, so its count and flag can still be
    // read below.
    ++sv->REFCNT;
    values.push_back(sv);
  }
  // 200 temporaries outgrow the initial 128 slots on the way.
  EXPECT_EQ(TN_temps_capacity, 256);
  // Indices 0 to 49 lie at or below the floor: 50 values keep both counts and 150 lose one.
  TN_temps_watermark = 49;
  release_temps();
  EXPECT_EQ(TN_temps_top, 49);
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(values[i]->REFCNT, i <= 49 ? 2u : 1u);
    EXPECT_EQ((values[i]->FLAGS & TEMP) != 0, i <= 49);
  }
  // The rest are released before the test gives up its own counts, which then free the values.
  TN_temps_watermark = -1;
  release_temps();
  for (SV* sv : values) sv_release(sv);
}

}  // namespace
