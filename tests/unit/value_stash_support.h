// Helpers of the release, comparison and constructor tests: plain values
// and package hashes made by hand (packages are built elsewhere).
#pragma once

#include <gtest/gtest.h>

#include "core/memory.h"
#include "values/sv.h"

// A new undefined value with a count of 1.
inline SV* plain_value() {
  SV* sv = sv_head_take();
  sv->body = nullptr;
  sv->REFCNT = 1;
  sv->FLAGS = 0;
  return sv;
}

// A hash with a package name and a count of 1.
inline HV* make_stash(const char* name) {
  SV* sv = plain_value();
  sv_raise_type(sv, SVt_PVHV);
  sv_hv(sv)->NAME = dup_string(name);
  return static_cast<HV*>(sv);
}

// Frees a hash of make_stash that nothing else counts any more.
inline void free_stash(HV* hv) {
  EXPECT_EQ(hv->REFCNT, 1u) << sv_hv(hv)->NAME << " is still counted by something";
  guarded_free(sv_hv(hv)->NAME);
  guarded_free(hv->body);
  hv->body = nullptr;
  sv_head_free(hv);
}
