// Shared fixture of the value tests: each test runs on arenas, body lists
// and a temporaries stack of its own, which are set aside afterwards, so
// that head and slot order can be checked exactly and nothing another test
// left alive is touched.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/debug.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "values/hv.h"
#include "values/sv.h"
#include "values/sv_new.h"

class IsolatedValues : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_.arenas = TN_sv_arenas;
    saved_.free_heads = TN_sv_free_heads;
    saved_.spare = TN_spare_chunk;
    saved_.spare_size = TN_spare_chunk_size;
    saved_.live = TN_live_sv_count;
    saved_.iv_free = TN_iv_body_free;
    saved_.iv_blocks = TN_iv_body_blocks;
    saved_.nv_free = TN_nv_body_free;
    saved_.nv_blocks = TN_nv_body_blocks;
    saved_.rv_free = TN_rv_body_free;
    saved_.pv_free = TN_pv_body_free;
    saved_.temps = TN_temps;
    saved_.temps_top = TN_temps_top;
    saved_.temps_watermark = TN_temps_watermark;
    saved_.temps_capacity = TN_temps_capacity;
    saved_.debug = TN_debug_flags;
    saved_.shared_strings = TN_shared_strings;

    TN_sv_arenas = nullptr;
    TN_sv_free_heads = nullptr;
    TN_spare_chunk = nullptr;
    TN_spare_chunk_size = 0;
    TN_live_sv_count = 0;
    TN_iv_body_free = TN_iv_body_blocks = nullptr;
    TN_nv_body_free = TN_nv_body_blocks = nullptr;
    TN_rv_body_free = TN_pv_body_free = nullptr;
    TN_temps = nullptr;
    TN_temps_top = -1;
    TN_temps_watermark = -1;
    TN_temps_capacity = 0;
    TN_debug_flags = 0;
    TN_shared_strings = nullptr;  // made afresh in this test's arenas
    sv_immortals_init();
  }

  void TearDown() override {
    TN_debug_flags = 0;
    TN_temps_watermark = -1;
    release_temps();
    guarded_free(TN_temps);
    sv_arenas_release();
    // The body blocks of the test stay allocated, as body blocks do.
    TN_sv_arenas = saved_.arenas;
    TN_sv_free_heads = saved_.free_heads;
    TN_spare_chunk = saved_.spare;
    TN_spare_chunk_size = saved_.spare_size;
    TN_live_sv_count = saved_.live;
    TN_iv_body_free = saved_.iv_free;
    TN_iv_body_blocks = saved_.iv_blocks;
    TN_nv_body_free = saved_.nv_free;
    TN_nv_body_blocks = saved_.nv_blocks;
    TN_rv_body_free = saved_.rv_free;
    TN_pv_body_free = saved_.pv_free;
    TN_temps = saved_.temps;
    TN_temps_top = saved_.temps_top;
    TN_temps_watermark = saved_.temps_watermark;
    TN_temps_capacity = saved_.temps_capacity;
    TN_debug_flags = saved_.debug;
    TN_shared_strings = saved_.shared_strings;
  }

  // A new undefined value with a count of 1.
  static SV* new_value() {
    SV* sv = sv_head_take();
    sv->body = nullptr;
    sv->REFCNT = 1;
    sv->FLAGS = 0;
    return sv;
  }

  // Runs f and returns the text it died with ("" when it returned).
  static std::string die_text(const std::function<void()>& f) {
    try {
      f();
    } catch (const tarn_jump& j) {
      EXPECT_EQ(j.code, JUMP_RESUME);
      return last_die_message();
    }
    return "";
  }

  // A string value with the first `cut` bytes cut off the front (OOK).
  static SV* offset_string(const char* text, int32_t cut) {
    SV* sv = sv_new_bytes(text, 0);
    sv_raise_type(sv, SVt_PVIV);
    sv_IV(sv) = cut;
    sv_PV(sv) += cut;
    sv_CUR(sv) -= cut;
    sv_LEN(sv) -= cut;
    sv->FLAGS |= OOK;
    return sv;
  }

  // Runs f and returns what it wrote to standard error.
  static std::string stderr_of(const std::function<void()>& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }

 private:
  struct {
    SV* arenas;
    SV* free_heads;
    void* spare;
    size_t spare_size;
    int32_t live;
    void *iv_free, *iv_blocks, *nv_free, *nv_blocks, *rv_free, *pv_free;
    SV** temps;
    int32_t temps_top, temps_watermark, temps_capacity;
    uint32_t debug;
    HV* shared_strings;
  } saved_{};
};
