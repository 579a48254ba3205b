// The quicksort behind every sort, for any item type and comparison (a
// function or an inlined callable giving negative, zero or positive).
// Median-of-three with a three-way partition, insertion sort below an
// adaptive size and an explicit partition stack: the order of equal items
// and the result of an inconsistent comparison follow from the algorithm
// alone, so every instantiation orders alike for alike comparison results.
#pragma once

#include <cstdint>

namespace sort_detail {

constexpr int32_t SORT_STACK_ENTRIES = 32;
constexpr int64_t SORT_BREAKEVEN_START = 6;
// Any breakeven above every possible part size behaves the same.
constexpr int64_t SORT_BREAKEVEN_CAP = int64_t{1} << 32;

struct sort_part {
  int32_t low;
  int32_t high;
  int64_t breakeven;
};

template <class T>
inline void exchange(T* p, int32_t i, int32_t j) {
  T t = p[i];
  p[i] = p[j];
  p[j] = t;
}

// Insertion sort of p[low..high]; equal items keep their order.
template <class T, class Cmp>
void insertion_sort(T* p, int32_t low, int32_t high, Cmp cmp) {
  for (int32_t k = low + 1; k <= high; ++k) {
    T item = p[k];
    int32_t j = k - 1;
    while (j >= low && cmp(item, p[j]) < 0) --j;
    for (int32_t m = k; m > j + 1; --m) p[m] = p[m - 1];
    p[j + 1] = item;
  }
}

// Median of three around mid: puts the pivot run in [*pl, *pr]; returns the
// exchanges made.
template <class T, class Cmp>
int32_t median_of_three(T* p, int32_t mid, int32_t* pl, int32_t* pr, Cmp cmp) {
  int32_t swaps = 0;
  const int s = cmp(p[mid - 1], p[mid]);
  const int t = cmp(p[mid], p[mid + 1]);
  if (s < 0) {
    if (t == 0) {
      *pr = mid + 1;
    } else if (t > 0) {
      const int r = cmp(p[mid - 1], p[mid + 1]);
      if (r < 0) {
        exchange(p, mid, mid + 1);
      } else if (r > 0) {
        T lo = p[mid - 1];
        T md = p[mid];
        p[mid - 1] = p[mid + 1];
        p[mid] = lo;
        p[mid + 1] = md;
      } else {
        exchange(p, mid, mid + 1);
        *pl = mid - 1;
      }
      ++swaps;
    }
  } else if (s > 0) {
    if (t < 0) {
      const int r = cmp(p[mid - 1], p[mid + 1]);
      if (r < 0) {
        exchange(p, mid - 1, mid);
      } else if (r > 0) {
        T lo = p[mid - 1];
        p[mid - 1] = p[mid];
        p[mid] = p[mid + 1];
        p[mid + 1] = lo;
      } else {
        exchange(p, mid - 1, mid);
        *pr = mid + 1;
      }
    } else {
      exchange(p, mid - 1, mid + 1);
      if (t == 0) *pl = mid - 1;
    }
    ++swaps;
  } else {
    if (t < 0) {
      *pl = mid - 1;
    } else if (t > 0) {
      exchange(p, mid - 1, mid + 1);
      *pr = mid + 1;
      ++swaps;
    } else {
      *pl = mid - 1;
      *pr = mid + 1;
    }
  }
  return swaps;
}

// One partition pass of p[low..high] around the pivot run at mid; leaves
// [low, pl-1] smaller, [pl, pr] equal, [pr+1, high] greater. Returns the
// exchanges made.
template <class T, class Cmp>
int32_t partition(T* p, int32_t low, int32_t high, int32_t* out_pl, int32_t* out_pr, Cmp cmp) {
  const int32_t mid = low + (high - low) / 2;
  int32_t pl = mid;
  int32_t pr = mid;
  int32_t swaps = median_of_three(p, mid, &pl, &pr, cmp);
  int32_t u = mid - 2;  // left cursor
  int32_t v = mid + 2;  // right cursor
  for (;;) {
    bool left_stopped = false;
    while (u >= low) {
      const int c = cmp(p[u], p[pl]);
      if (c > 0) {
        left_stopped = true;
        break;
      }
      if (c == 0) {
        --pl;
        if (u != pl) {
          exchange(p, u, pl);
          ++swaps;
        }
      }
      --u;
    }
    bool right_stopped = false;
    while (v <= high) {
      const int c = cmp(p[pr], p[v]);
      if (c > 0) {
        right_stopped = true;
        break;
      }
      if (c == 0) {
        ++pr;
        if (v != pr) {
          exchange(p, v, pr);
          ++swaps;
        }
      }
      ++v;
    }
    if (left_stopped && right_stopped) {
      exchange(p, u, v);
      ++swaps;
      --u;
      ++v;
    } else if (left_stopped) {
      // The greater item goes past the run: the run moves down one slot.
      --pl;
      if (pl == u) {
        exchange(p, u, pr);
      } else {
        T item = p[u];
        p[u] = p[pl];
        p[pl] = p[pr];
        p[pr] = item;
      }
      ++swaps;
      --pr;
      --u;
    } else if (right_stopped) {
      // The smaller item goes before the run: the run moves up one slot.
      ++pr;
      if (pr == v) {
        exchange(p, v, pl);
      } else {
        T item = p[v];
        p[v] = p[pr];
        p[pr] = p[pl];
        p[pl] = item;
      }
      ++swaps;
      ++pl;
      ++v;
    } else {
      break;
    }
  }
  *out_pl = pl;
  *out_pr = pr;
  return swaps;
}

}  // namespace sort_detail

template <class T, class Cmp>
void sort_quick_of(T* p, int32_t n, Cmp cmp) {
  if (n < 2) return;
  sort_detail::sort_part stack[sort_detail::SORT_STACK_ENTRIES];
  int32_t depth = 0;
  int32_t low = 0;
  int32_t high = n - 1;
  int64_t breakeven = sort_detail::SORT_BREAKEVEN_START;
  for (;;) {
    bool have_next = false;
    if (static_cast<int64_t>(high) - low < breakeven) {
      sort_detail::insertion_sort(p, low, high, cmp);
    } else {
      int32_t pl = 0;
      int32_t pr = 0;
      const int32_t swaps = sort_detail::partition(p, low, high, &pl, &pr, cmp);
      if (swaps > 2)
        breakeven = sort_detail::SORT_BREAKEVEN_START;
      else if (breakeven < sort_detail::SORT_BREAKEVEN_CAP)
        breakeven *= 2;
      const int64_t left_size = static_cast<int64_t>(pl) - low;
      const int64_t right_size = static_cast<int64_t>(high) - pr;
      if (left_size > 0 && right_size > 0) {
        // The larger side is pushed, so the stack never holds more than
        // log2(n) parts.
        if (left_size > right_size) {
          stack[depth++] = {low, pl - 1, breakeven};
          low = pr + 1;
        } else {
          stack[depth++] = {pr + 1, high, breakeven};
          high = pl - 1;
        }
        have_next = true;
      } else if (left_size > 0) {
        high = pl - 1;
        have_next = true;
      } else if (right_size > 0) {
        low = pr + 1;
        have_next = true;
      }
    }
    if (have_next) continue;
    if (depth == 0) return;
    --depth;
    low = stack[depth].low;
    high = stack[depth].high;
    breakeven = stack[depth].breakeven;
  }
}
