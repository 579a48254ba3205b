// The quicksort behind sort: the order it leaves equal keys in and what it
// does with an inconsistent comparison, on tables of inputs. Expected
// orders come from a separate model of the algorithm.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ops/pp_sort.h"

namespace {

// Items are plain heads; the comparison looks up each one's key and
// original position by its address.
std::vector<SV> g_heads;
// Set by run together with g_heads and of the same length, since by_key uses a head's position as
// the index here.
std::vector<int> g_keys;
// Comparisons made since the last run began; run sets it to 0 and both comparison functions raise
// it.
int g_calls = 0;

// Holds only for pointers into g_heads as it stands now. The sort moves pointers and not heads, so
// an item's address keeps telling where it started.
int index_of(SV* sv) { return static_cast<int>(sv - g_heads.data()); }

int by_key(SV* a, SV* b) {
  ++g_calls;
  const int ka = g_keys[static_cast<size_t>(index_of(a))];
  const int kb = g_keys[static_cast<size_t>(index_of(b))];
  // Gives -1, 0 or 1 without a subtraction of the keys, which could overflow: keys 3 and 1 give 1
  // - 0 = 1, equal keys give 0.
  return (ka > kb) - (ka < kb);
}

// Not an order at all: the answer depends only on the two positions.
int inconsistent(SV* a, SV* b) {
  ++g_calls;
  // The term with 3 vanishes modulo 3 and 7 leaves 1, so the answer is the first position modulo
  // 3, less 1. Positions 2 and 5 give 29 % 3 - 1 = 1, and swapped 41 % 3 - 1 = 1, so each claims
  // to be the greater. Position 0 even comes out below itself.
  return ((index_of(a) * 7 + index_of(b) * 3) % 3) - 1;
}

// One input and the exact permutation the sort must produce from it. With inconsistent set, the
// values in keys play no part in the result, because that comparison never reads them; only their
// number matters.
struct sort_case {
  bool inconsistent;
  std::vector<int> keys;
  std::vector<int> order;  // original positions after the sort
};

// In the first row the zeros start at positions 1, 4 and 5 and end up as 4, 1, 5, so the sort is
// not stable and the row pins that exact order. Another choice of pivot or another order of swaps
// can still sort the keys correctly and yet fail here. The inconsistent rows have no right order,
// but each position must still turn up once: the seven of the first are 6, 3, 0, 4, 5, 1, 2.
const sort_case kCases[] = {
    {false, {1, 0, 1, 2, 0, 0, 2}, {4, 1, 5, 2, 0, 3, 6}},
    {false, {0, 2, 0, 1, 0, 0, 3, 3}, {0, 5, 2, 4, 3, 1, 6, 7}},
    {false, {0, 1, 0, 3, 0, 0, 1, 0, 3, 0, 1, 0}, {0, 9, 2, 11, 4, 5, 7, 1, 6, 10, 3, 8}},
    {false, {4, 1, 2, 3, 1, 4, 0, 4, 2, 4, 1, 0, 4, 4, 1, 2, 0, 4, 0, 4}, {18, 16, 6, 11, 4, 14, 1, 10, 2, 8, 15, 3, 7, 12, 13, 9, 5, 17, 0, 19}},
    {false, {0, 4, 1, 3, 5, 4, 3, 2, 3, 4, 3, 2, 2, 1, 1, 5, 1, 0, 4, 2, 4, 3, 2, 5, 3, 2, 4, 0, 0, 4, 3, 1, 2}, {0, 17, 28, 27, 31, 2, 13, 14, 16, 32, 25, 11, 12, 19, 7, 22, 3, 6, 8, 10, 21, 24, 30, 1, 20, 9, 26, 5, 29, 18, 23, 15, 4}},
    {false, {1, 3, 3, 0, 0, 2, 2, 2, 3, 3, 0, 0, 2, 3, 0, 0, 2, 3, 2, 3, 2, 0, 3, 2, 1, 0, 3, 0, 1, 2, 1, 1, 3, 3, 3, 0, 1, 3, 3, 2, 1, 3, 2, 3, 2, 3, 1, 1, 0, 1}, {11, 48, 35, 3, 4, 14, 15, 21, 27, 25, 10, 0, 46, 47, 49, 24, 28, 30, 31, 36, 40, 44, 23, 5, 6, 7, 20, 39, 12, 29, 16, 42, 18, 1, 2, 8, 9, 13, 17, 33, 37, 41, 38, 43, 34, 45, 26, 22, 19, 32}},
    {false, {2, 3, 10, 3, 0, 7, 9, 2, 4, 4, 0, 2, 6, 8, 5, 9, 9, 5, 2, 8, 9, 10, 10, 0, 7, 10, 8, 6, 6, 6, 6, 1, 7, 10, 6, 0, 3, 1, 3, 7, 2, 1, 5, 9, 0, 1, 0, 9, 2, 8, 1, 5, 9, 0, 1, 3, 9, 6, 2, 10, 4, 5, 9, 5}, {46, 23, 53, 10, 4, 35, 44, 37, 54, 31, 45, 50, 41, 0, 11, 40, 18, 48, 7, 58, 1, 55, 3, 38, 36, 9, 8, 60, 17, 14, 42, 51, 61, 63, 27, 28, 57, 29, 30, 34, 12, 24, 5, 32, 39, 49, 19, 26, 13, 20, 43, 52, 47, 6, 56, 15, 16, 62, 33, 59, 22, 2, 25, 21}},
    {false, {3, 0, 0, 6, 3, 3, 3, 3, 2, 0, 1, 0, 5, 2, 5, 2, 3, 6, 5, 1, 4, 0, 1, 4, 2, 1, 5, 4, 0, 6, 4, 2, 5, 6, 0, 5, 6, 2, 4, 2, 1, 2, 6, 1, 4, 4, 6, 4, 2, 5, 1, 4, 6, 6, 6, 6, 1, 6, 1, 6, 3, 5, 6, 1, 1, 4, 3, 2, 5, 0, 0, 6, 2, 3, 2, 1, 5, 4, 2, 3, 6, 5, 2, 2, 0, 1, 0, 1, 3, 1, 2, 1, 3, 4, 4, 6, 0, 3, 5, 2}, {28, 1, 2, 34, 9, 84, 86, 11, 70, 69, 21, 96, 10, 75, 58, 89, 56, 40, 50, 19, 87, 63, 22, 43, 64, 25, 85, 91, 31, 37, 39, 41, 48, 67, 8, 72, 13, 74, 15, 78, 82, 83, 90, 99, 24, 0, 73, 4, 5, 6, 7, 66, 60, 16, 92, 97, 88, 79, 38, 51, 77, 30, 47, 20, 23, 27, 93, 94, 45, 44, 65, 98, 12, 14, 35, 18, 32, 68, 61, 76, 49, 81, 26, 3, 17, 46, 59, 42, 80, 54, 55, 52, 33, 71, 53, 95, 29, 62, 36, 57}},
    {false, {20, 2, 3, 12, 6, 15, 5, 13, 20, 10, 2, 12, 14, 12, 2, 5, 5, 4, 0, 4, 18, 14, 20, 4, 19, 19, 15, 11, 4, 17, 17, 4, 0, 0, 20, 3, 16, 4, 13, 6, 6, 0, 8, 6, 9, 16, 7, 18, 10, 8, 17, 13, 4, 1, 11, 14, 18, 16, 13, 16, 4, 17, 4, 16, 16, 0, 14, 5, 19, 0, 4, 5, 4, 15, 19, 3, 17, 1, 10, 16, 16, 17, 15, 3, 17, 1, 7, 6, 8, 1, 3, 16, 14, 17, 0, 2, 14, 10, 19, 16, 19, 16, 6, 8, 14, 16, 17, 15, 16, 7, 16, 8, 17, 6, 14, 4, 13, 3, 12, 14, 10, 2, 7, 13, 2, 6, 9, 3, 4, 20, 11, 4, 8, 4, 14, 7, 3, 12, 15, 5, 7, 5, 13, 16, 12, 10, 13, 6, 11, 10, 2, 11, 0, 10, 17, 14, 14, 0, 12, 10, 16, 19, 9, 16, 2, 3, 7, 3, 2, 8, 8, 1, 5, 8, 4, 13, 8, 12, 4, 17, 16, 18, 15, 10, 2, 8, 1, 5, 13, 2, 8, 0, 20, 2, 8, 2, 19, 7, 2, 8, 3, 14, 0, 10, 17, 13, 8, 19, 4, 1, 16, 7, 3, 5, 8, 1, 5, 6, 9, 20, 9, 16, 6, 9, 14, 16, 5, 8, 11, 0, 8, 1, 0, 0, 16, 17, 6, 16, 15, 7, 14, 3, 20, 13, 15, 17, 12, 16, 9, 6, 7, 10, 6, 20, 4, 12, 11}, {152, 18, 229, 41, 65, 157, 94, 202, 33, 32, 191, 233, 232, 69, 77, 209, 53, 186, 171, 231, 85, 215, 89, 14, 198, 195, 193, 189, 184, 1, 168, 124, 150, 164, 121, 95, 10, 127, 75, 117, 167, 200, 83, 165, 241, 136, 2, 35, 212, 90, 72, 115, 60, 128, 28, 62, 131, 31, 133, 174, 37, 52, 178, 17, 19, 208, 70, 254, 23, 16, 141, 172, 71, 6, 226, 187, 67, 139, 216, 213, 15, 40, 43, 4, 125, 222, 217, 102, 147, 87, 113, 236, 249, 252, 39, 166, 135, 140, 86, 197, 122, 211, 46, 239, 250, 109, 190, 111, 199, 42, 169, 206, 230, 227, 88, 185, 176, 170, 214, 103, 132, 194, 49, 173, 223, 44, 126, 248, 162, 218, 220, 145, 78, 149, 153, 251, 97, 48, 120, 203, 9, 159, 183, 148, 54, 228, 27, 151, 130, 256, 13, 11, 118, 158, 3, 246, 144, 177, 255, 137, 175, 142, 51, 243, 205, 116, 7, 58, 38, 146, 123, 188, 55, 114, 155, 240, 156, 201, 66, 92, 119, 96, 224, 104, 134, 12, 21, 138, 182, 5, 238, 82, 73, 26, 107, 244, 160, 163, 101, 180, 99, 234, 210, 237, 36, 45, 110, 57, 59, 108, 63, 247, 64, 79, 221, 80, 105, 91, 225, 143, 154, 93, 84, 235, 81, 76, 30, 112, 245, 61, 204, 179, 106, 29, 50, 181, 20, 56, 47, 24, 74, 207, 196, 98, 100, 68, 161, 25, 192, 242, 22, 129, 34, 253, 8, 0, 219}},
    {false, {0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1}, {0, 1, 2, 3, 11, 13, 6, 7, 8, 4, 5, 9, 12, 10, 14}},
    {true, {2, 2, 4, 7, 0, 4, 5}, {6, 3, 0, 4, 5, 1, 2}},
    {true, {5, 8, 5, 3, 0, 4, 3, 5, 2, 0}, {9, 6, 3, 0, 7, 5, 1, 8, 4, 2}},
    {true, {5, 6, 1, 7, 4, 8, 3, 3, 8, 0, 1, 4, 1, 2, 6, 9, 0, 6, 0, 4, 4, 3, 1, 9, 8}, {3, 9, 15, 0, 6, 16, 24, 21, 18, 12, 17, 10, 13, 14, 1, 19, 20, 4, 22, 23, 7, 2, 11, 8, 5}},
    {true, {2, 9, 6, 5, 7, 2, 4, 9, 2, 0, 8, 6, 8, 2, 8, 8, 9, 0, 9, 3, 1, 0, 0, 2, 5, 1, 6, 7, 8, 0, 0, 8, 3, 7, 4, 0, 7, 1, 8, 8}, {6, 3, 15, 21, 0, 24, 22, 25, 18, 9, 12, 27, 39, 36, 33, 30, 26, 23, 16, 19, 20, 1, 28, 29, 4, 31, 32, 7, 34, 35, 10, 37, 38, 13, 14, 11, 8, 5, 2, 17}},
};

// Sorts pointers to fresh heads and returns, for each place in the result, the position its item
// had at the start. Keys 2, 1 would give 1, 0. The globals are overwritten, so g_calls and g_keys
// describe the latest call only.
std::vector<int> run(const std::vector<int>& keys, sort_compare_fn cmp) {
  g_keys = keys;
  // The heads are laid out in full before any address is taken; resizing the vector later would
  // leave the pointers in p dangling and index_of wrong.
  g_heads.assign(keys.size(), SV{});
  std::vector<SV*> p;
  for (auto& h : g_heads) p.push_back(&h);
  g_calls = 0;
  sort_quick(p.data(), static_cast<int32_t>(p.size()), cmp);
  std::vector<int> order;
  for (SV* sv : p) order.push_back(index_of(sv));
  return order;
}

TEST(SortQuick, OrdersOfEqualKeysAndInconsistentComparisons) {
  for (const sort_case& c : kCases) {
    // Compares positions and not keys, so a change in how equal items are placed shows up even
    // when the keys come out sorted.
    EXPECT_EQ(run(c.keys, c.inconsistent ? inconsistent : by_key), c.order)
        << "case of " << c.keys.size() << " items" << (c.inconsistent ? " (inconsistent)" : "");
  }
}

// The result alone could not show a needless comparison, hence the check of g_calls after both
// runs.
TEST(SortQuick, FewerThanTwoItemsCallNoComparison) {
  EXPECT_EQ(run({}, by_key), std::vector<int>{});
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(run({5}, by_key), std::vector<int>{0});
  EXPECT_EQ(g_calls, 0);
}

// For 2, 1, 2, 1, 2, 0 the zero comes from position 5, the ones from 1 and 3 and the twos from 0,
// 2 and 4, with each group in its starting order. The shortest table rows have seven items, one
// past this limit.
TEST(SortQuick, ShortListsAreStableInsertionSorts) {
  // Up to six items at the start go to insertion sort: equal keys keep
  // their order.
  EXPECT_EQ(run({2, 1, 2, 1, 2, 0}, by_key), (std::vector<int>{5, 1, 3, 0, 2, 4}));
}

TEST(SortQuick, AllEqualAndSortedInputs) {
  std::vector<int> same(40, 3);
  std::vector<int> order = run(same, by_key);
  ASSERT_EQ(order.size(), 40u);
  // Any order is right for equal keys, so this only counts that each of the 40 positions comes
  // back once, with none lost or doubled.
  std::vector<int> seen(40, 0);
  for (int i : order) ++seen[static_cast<size_t>(i)];
  EXPECT_EQ(seen, std::vector<int>(40, 1));

  std::vector<int> up;
  for (int i = 0; i < 1000; ++i) up.push_back(i);
  std::vector<int> sorted = run(up, by_key);
  // Key i sits at position i, so the list of keys is also the expected list of positions.
  EXPECT_EQ(sorted, up);
  std::vector<int> down(up.rbegin(), up.rend());
  std::vector<int> back = run(down, by_key);
  // back holds positions in down, so it is looked up there to get the keys: the first entry must
  // be 999, the place of key 0.
  for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(down[static_cast<size_t>(back[i])], static_cast<int>(i));
}

}  // namespace
