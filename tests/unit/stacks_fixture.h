// A fresh set of interpreter stacks for each test, torn down afterwards
// together with the argument-stack arrays of every level made.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/stacks.h"
#include "values/sv_free.h"

class StacksTest : public testing::Test {
 protected:
  void SetUp() override { alloc_stacks(); }

  void TearDown() override {
    std::vector<AV*> arrays;
    stack_record* rec = TN_current_stack_record;
    while (rec && rec->next) rec = rec->next;
    for (; rec; rec = rec->previous) arrays.push_back(rec->argstack);
    TN_temps_watermark = -1;
    release_temps();
    free_stacks();
    for (AV* av : arrays) sv_release(av);
  }
};
