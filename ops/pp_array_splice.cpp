// splice: removes a run of elements and puts a replacement list in its
// place, moving whichever side of the gap is shorter and using the free
// room left before the first element by earlier removals at the front.
#include <cstdint>
#include <cstring>

#include "core/callsub.h"
#include "core/memory.h"
#include "core/messages.h"
#include "ops/pp.h"
#include "ops/pp_array.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "values/av.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The call flags that carry the op's want to a tied array's SPLICE.
int32_t splice_call_flags() {
  switch (elem_want_three_way()) {
    case opf::WANT_VOID: return callf::VOID;
    case opf::WANT_LIST: return callf::LIST;
    default: return callf::SCALAR;
  }
}

// A removed element as a result: the array's count moves to the
// temporaries when the array held one.
SV* splice_result(SV* elem, bool real) {
  // A slot that holds no value reads as undef.
  if (!elem) return &TN_sv_undef;
  return real ? sv_make_temp(elem) : elem;
}

void splice_release(SV* elem, bool real) {
  if (real && elem) sv_release(elem);
}

SV** splice_scratch(int64_t count) {
  if (count <= 0) return nullptr;
  return static_cast<SV**>(guarded_malloc(static_cast<size_t>(count) * sizeof(SV*)));
}

// A new value holding a copy of a replacement item.
SV* splice_copy(SV* item) {
  // The array gets a value of its own, so a later change to the replacement item does not reach
  // the element.
  SV* copy = sv_create(0);
  sv_assign(copy, item);
  return copy;
}

}  // namespace

// Works in stages: read offset and length, clip them to the array, then open or close the gap,
// store the copies and leave the removed elements as results. Stack places are kept as indexes
// from TN_argstack_base, since the stack may move, and b is fetched again after calls that may
// replace the array's body.
OP* pp_splice(OP* op) {
  const int32_t mark = mark_pop();
  AV* av = static_cast<AV*>(TN_argstack_base[mark + 1]);
  if (magic_record* tie = av_tie_record(av)) {
    array_call_tied(mark, tie, "SPLICE", splice_call_flags());
    return op->next;
  }

  const bool want_list = elem_want_list();
  const int64_t top = TN_argstack_top - TN_argstack_base;
  int64_t next = mark + 2;
  av_body* b = sv_av(av);

  int64_t offset = 0;
  // Without a given length the whole capacity is asked for and clipped below: with FILL 4, MAX 7
  // and offset 2, length 8 makes after -5, which leaves length 3.
  int64_t length = static_cast<int64_t>(b->MAX) + 1;
  if (next <= top) {
    const IV given = sv_integer_of(TN_argstack_base[next++]);
    b = sv_av(av);
    // A negative offset counts from the end: with FILL 4, -1 gives 4, the last element, while -6
    // gives -1 and dies.
    offset = given < 0 ? static_cast<int64_t>(given) + b->FILL + 1
                       : static_cast<int64_t>(given) - elem_array_base();
    if (offset < 0)
      return die_unwind("Modification of non-creatable array value attempted, subscript %d", given);
    if (next <= top) {
      length = sv_integer_of(TN_argstack_base[next++]);
      b = sv_av(av);
      if (length < 0) {
        // A negative length spares that many elements at the end: with FILL 4 and offset 1, -1
        // becomes 3, so indexes 1 to 3 go and 4 stays.
        length += static_cast<int64_t>(b->FILL) - offset + 1;
        if (length < 0) length = 0;
      }
    } else {
      length = static_cast<int64_t>(b->MAX) + 1;
    }
  }

  // An offset past the end becomes an append position.
  if (offset > static_cast<int64_t>(b->FILL) + 1) offset = static_cast<int64_t>(b->FILL) + 1;
  int64_t after = static_cast<int64_t>(b->FILL) + 1 - (offset + length);
  if (after < 0) {
    length += after;
    after = 0;
    if (!b->ALLOC) {
      av_grow_to(av, 0);
      b = sv_av(av);
    }
  }

  const int64_t newlen = top - next + 1;
  const int64_t diff = newlen - length;
  // The copies stored below carry counts the array must own, so an array that does not count its
  // elements is converted first. The flag must be read into real only after that.
  if (newlen > 0 && !(b->FLAGS & AV_REAL)) {
    if (!(b->FLAGS & AV_REIFY)) fatal_error("Assertion failed: file \"%s\", line %d", "pp", __LINE__);
    av_reify(av);
    b = sv_av(av);
  }
  const bool real = (b->FLAGS & AV_REAL) != 0;
  if (static_cast<int64_t>(b->FILL) + diff > INT32_MAX) sv_out_of_memory();

  if (diff < 0) {
    // The replacement items may be elements of this very array.
    SV** saved = splice_scratch(newlen);
    // The pointers are set aside because the results are written from mark + 1 up and may
    // overwrite the items on the stack.
    for (int64_t j = 0; j < newlen; ++j) saved[j] = TN_argstack_base[next + j];

    if (want_list) {
      if (mark + length > top) {
        TN_argstack_top = argstack_extend(TN_argstack_top, TN_argstack_top,
                                          static_cast<int32_t>(mark + length - top));
      }
      b = sv_av(av);
      for (int64_t j = 0; j < length; ++j)
        TN_argstack_base[mark + 1 + j] = splice_result(b->ARRAY[offset + j], real);
    } else {
      // Outside list context the result is the last removed element. The index is valid because a
      // negative diff means length is at least 1.
      TN_argstack_base[mark + 1] = splice_result(b->ARRAY[offset + length - 1], real);
      for (int64_t j = 0; j < length - 1; ++j) splice_release(b->ARRAY[offset + j], real);
    }

    b->FILL = static_cast<int32_t>(b->FILL + diff);
    const int64_t shrink = -diff;
    if (offset < after) {
      // Slide the front towards the end; the vacated front becomes free room.
      for (int64_t i = offset - 1; i >= 0; --i) b->ARRAY[i + shrink] = b->ARRAY[i];
      // The vacated slots must not keep pointers to elements that have moved or left. ALLOC stays
      // put while ARRAY advances, so their distance is the free room a later splice can use.
      for (int64_t i = 0; i < shrink; ++i) b->ARRAY[i] = &TN_sv_undef;
      b->ARRAY += shrink;
      b->MAX = static_cast<int32_t>(b->MAX - shrink);
    } else {
      std::memmove(b->ARRAY + offset + newlen, b->ARRAY + offset + length,
                   static_cast<size_t>(after) * sizeof(SV*));
      // FILL is already lowered, so the vacated slots are the shrink ones just after it.
      for (int64_t i = 1; i <= shrink; ++i) b->ARRAY[b->FILL + i] = &TN_sv_undef;
    }
    for (int64_t j = 0; j < newlen; ++j) b->ARRAY[offset + j] = splice_copy(saved[j]);
    guarded_free(saved);
  } else {
    SV** removed = splice_scratch(length);
    for (int64_t j = 0; j < length; ++j) removed[j] = b->ARRAY[offset + j];

    if (diff > 0) {
      // With offset 1, after 5 and diff 2, two free slots are enough: one pointer moves down by
      // two, and ARRAY, MAX and FILL are adjusted to match.
      if (offset < after && b->ARRAY - b->ALLOC >= diff) {
        // Slide the front back into the free room before it.
        std::memmove(b->ARRAY - diff, b->ARRAY, static_cast<size_t>(offset) * sizeof(SV*));
        b->ARRAY -= diff;
        b->MAX = static_cast<int32_t>(b->MAX + diff);
        b->FILL = static_cast<int32_t>(b->FILL + diff);
      } else {
        if (static_cast<int64_t>(b->FILL) + diff >= b->MAX) {
          av_grow_to(av, static_cast<int32_t>(b->FILL + diff));
          b = sv_av(av);
        }
        b->FILL = static_cast<int32_t>(b->FILL + diff);
        // Copying runs from the last element down because the ranges may overlap and the target
        // lies higher.
        for (int64_t i = after - 1; i >= 0; --i)
          b->ARRAY[offset + newlen + i] = b->ARRAY[offset + length + i];
      }
    }
    // The copies are made before removed elements are released or results written, so an item that
    // is itself being removed can still be read.
    for (int64_t j = 0; j < newlen; ++j) {
      SV* copy = splice_copy(TN_argstack_base[next + j]);
      b = sv_av(av);
      b->ARRAY[offset + j] = copy;
    }

    if (want_list) {
      if (mark + length > top) {
        TN_argstack_top = argstack_extend(TN_argstack_top, TN_argstack_top,
                                          static_cast<int32_t>(mark + length - top));
      }
      for (int64_t j = 0; j < length; ++j) TN_argstack_base[mark + 1 + j] = splice_result(removed[j], real);
    } else if (length > 0) {
      TN_argstack_base[mark + 1] = splice_result(removed[length - 1], real);
      for (int64_t j = 0; j < length - 1; ++j) splice_release(removed[j], real);
    } else {
      TN_argstack_base[mark + 1] = &TN_sv_undef;
    }
    guarded_free(removed);
  }

  // In list context a length of 0 leaves the top at the mark, an empty list; otherwise exactly one
  // value remains.
  TN_argstack_top = TN_argstack_base + (want_list ? mark + length : mark + 1);
  return op->next;
}
