// Fixture of the glob, package and method tests: a fresh symbol table (the
// root stash holding itself as "main::") in the test's own arenas, with
// the compile-time state set as while compiling package main.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "tests/unit/value_test_support.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/method.h"
#include "values/mg.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

class GlobFixture : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    saved_.main_package = TN_main_package;
    saved_.current_package = TN_current_package;
    saved_.current_stmt = TN_current_stmt;
    saved_.compiling_stmt = TN_compiling_stmt;
    saved_.hint_bits = TN_hint_bits;
    saved_.error_count = TN_compile_error_count;
    saved_.generation = TN_method_generation;
    saved_.warnings = TN_warnings_on;
    saved_.sig_glob = TN_sig_glob;
    saved_.env_glob = TN_env_glob;
    saved_.formfeed = TN_formfeed_sv;
    saved_.match_vars = TN_match_vars_seen;
    saved_.unique = TN_unique_glob_count;
    saved_.debugger = TN_debugger_flags;
    saved_.version = TN_version_string;

    TN_hint_bits = 0;
    TN_compile_error_count = 0;
    TN_method_generation = 1;
    TN_warnings_on = false;
    TN_sig_glob = nullptr;
    TN_env_glob = nullptr;
    TN_formfeed_sv = nullptr;
    TN_match_vars_seen = false;
    TN_unique_glob_count = 0;
    TN_debugger_flags = 0;
    TN_version_string = "5.00501";

    // The root stash, reached as its own entry "main::".
    TN_main_package = hv_create();
    TN_current_package = TN_main_package;
    TN_compiling_stmt = COP{};
    TN_compiling_stmt.stash = TN_main_package;
    TN_current_stmt = &TN_compiling_stmt;
    GV* main_glob = gv_lookup("main::", LOOKUP_ADD, SVt_PVHV);
    GP* gp = sv_gv(main_glob)->GP;
    sv_release(gp->HV);
    gp->HV = TN_main_package;
    ++TN_main_package->REFCNT;
    main_glob->FLAGS |= READONLY;
    sv_hv(TN_main_package)->NAME = dup_string("main");
  }

  void TearDown() override {
    TN_main_package = saved_.main_package;
    TN_current_package = saved_.current_package;
    TN_current_stmt = saved_.current_stmt;
    TN_compiling_stmt = saved_.compiling_stmt;
    TN_hint_bits = saved_.hint_bits;
    TN_compile_error_count = saved_.error_count;
    TN_method_generation = saved_.generation;
    TN_warnings_on = saved_.warnings;
    TN_sig_glob = saved_.sig_glob;
    TN_env_glob = saved_.env_glob;
    TN_formfeed_sv = saved_.formfeed;
    TN_match_vars_seen = saved_.match_vars;
    TN_unique_glob_count = saved_.unique;
    TN_debugger_flags = saved_.debugger;
    TN_version_string = saved_.version;
    IsolatedValues::TearDown();
  }

  static GP* record(GV* gv) { return sv_gv(gv)->GP; }

  static void native_stub(CV*) {}

  // A code value in the code slot of the named glob: a real sub (a native
  // function) or, without defined, a declaration without a body. Making
  // either moves the method generation on, as defining a sub does. A sub
  // already there is left alive (never released here).
  static CV* define_sub(const char* name, bool defined = true) {
    GV* gv = gv_lookup(name, LOOKUP_ADD, SVt_PVCV);
    SV* cv = sv_create(0);
    sv_raise_type(cv, SVt_PVCV);
    if (defined) sv_cv(cv)->XSUB = native_stub;
    sv_cv(cv)->GV = gv;
    GP* gp = sv_gv(gv)->GP;
    gp->CV = static_cast<CV*>(cv);
    gp->CVGEN = 0;
    ++TN_method_generation;
    return static_cast<CV*>(cv);
  }

  // Sets the package's @ISA. The magic of @ISA is kept out of the way while
  // the elements change; the generation moves on as its set hook would.
  static AV* set_isa(const char* package, std::initializer_list<const char*> bases) {
    gv_stash_by_name(package, true);
    const std::string name = std::string(package) + "::ISA";
    AV* isa = record(gv_lookup(name.c_str(), LOOKUP_ADD, SVt_PVAV))->AV;
    const uint32_t magic_bits = isa->FLAGS & SV_MAGICAL_BITS;
    isa->FLAGS &= ~SV_MAGICAL_BITS;
    av_empty(isa);
    for (const char* base : bases) av_append(isa, sv_new_bytes(base, 0));
    isa->FLAGS |= magic_bits;
    ++TN_method_generation;
    return isa;
  }

  // The stash of a package, which must exist.
  static HV* stash(const char* name) {
    HV* hv = gv_stash_by_name(name, false);
    EXPECT_NE(hv, nullptr) << name;
    return hv;
  }

  // The raw entry of a stash, or null.
  static SV* entry(HV* hv, const char* key) {
    SV** slot = hv_fetch_bytes(hv, key, static_cast<int32_t>(std::strlen(key)), false);
    return slot ? *slot : nullptr;
  }

  static std::string full_name(GV* gv) {
    SV* name = sv_create(0);
    gv_qualified_name(name, gv, nullptr);
    std::string text = (name->FLAGS & POK) ? std::string(sv_PV(name), sv_CUR(name)) : "<undef>";
    sv_release(name);
    return text;
  }

  static bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
  }

  static int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  // Makes the current statement a run-time one in the package.
  void run_in(HV* package) {
    run_stmt_ = COP{};
    run_stmt_.stash = package;
    TN_current_stmt = &run_stmt_;
  }

  // Compiling in the package.
  void compile_in(HV* package) {
    TN_current_package = package;
    TN_compiling_stmt.stash = package;
    TN_current_stmt = &TN_compiling_stmt;
  }

  COP run_stmt_{};

 private:
  struct {
    HV* main_package;
    HV* current_package;
    COP* current_stmt;
    COP compiling_stmt;
    uint32_t hint_bits;
    int32_t error_count;
    uint32_t generation;
    bool warnings;
    GV* sig_glob;
    GV* env_glob;
    SV* formfeed;
    bool match_vars;
    uint32_t unique;
    int32_t debugger;
    const char* version;
  } saved_{};
};
