// Registering native functions as subs, and the conventions they are
// written to: the argument frame, usage errors, results and the version
// check of an extension's bootstrap.
#include <cstring>

#include "compiler/op_sub.h"
#include "compiler/op_sub_util.h"
#include "core/callsub.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/method.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

using namespace op_sub_detail;

// Installs native functions as subs and gives them their calling conventions. xsub_register finds
// or makes the code value, fills it in and moves BEGIN, INIT and END subs to their lists. At call
// time xs_enter turns the popped mark into a frame, xs_arg reads through it, and xs_return sets
// the stack top from it.
CV* xsub_register(const char* name, xsub_fn fn, const char* file) {
  GV* gv = gv_lookup(name ? name : "__ANON__", LOOKUP_MULTI, SVt_PVCV);
  GP* gp = sv_gv(gv)->GP;
  CV* cv = nullptr;
  if (name) {
    // A cached inherited method would otherwise be taken for this glob's own sub and reported as
    // redefined.
    gp_drop_cached_method(gp);
    cv = gp->CV;
    if (cv && cv_is_defined(cv)) {
      const char* package = glob_package_name(sv_cv(cv)->GV);
      if (TN_warnings_on && !(package && std::strcmp(package, "autouse") == 0))
        warn_at_construct_line("Subroutine %s redefined", name);
      gp->CV = nullptr;
      sv_release(cv);
      cv = nullptr;
    } else if (cv) {
      // A sub that was merely declared is emptied and reused, so references already taken to it
      // reach the new function.
      cv_destroy_body(cv);
    }
  }
  if (!cv) {
    SV* sv = sv_create(0);
    sv_raise_type(sv, SVt_PVCV);
    cv = static_cast<CV*>(sv);
    if (name) {
      gp->CV = cv;
      gp->CVGEN = 0;
      // A new sub in a glob can change method lookup, so cached results are made stale.
      ++TN_method_generation;
    }
  }
  cv_body* b = sv_cv(cv);
  b->GV = gv;
  ++gv->REFCNT;
  b->FILEGV = gv_fetch_source_file(file);
  b->XSUB = fn;

  if (name) {
    const char* base = base_name(name);
    AV** list = nullptr;
    if (std::strcmp(base, "BEGIN") == 0) {
      block_list_append(&TN_begin_subs, cv);
      list = &TN_begin_subs;
    } else if (std::strcmp(base, "END") == 0) {
      block_list_prepend(&TN_end_subs, cv);
      list = &TN_end_subs;
    } else if (std::strcmp(base, "INIT") == 0) {
      block_list_append(&TN_init_subs, cv);
      list = &TN_init_subs;
    }
    // The slot is cleared without a release because its count has passed to the list; the sub can
    // then no longer be found through the glob.
    if (list && gp->CV == cv) gp->CV = nullptr;  // the list holds its count
  } else {
    b->FLAGS |= CV_ANON;
  }
  return cv;
}

xs_frame xs_enter() {
  xs_frame f;
  // The mark is the index just below the first argument. With mark 4 and the top at index 7, ax is
  // 5 and items is 3. Popping it makes this a once-per-call step.
  const int32_t mark = mark_pop();
  f.ax = mark + 1;
  f.items = static_cast<int32_t>(TN_argstack_top - TN_argstack_base) - mark;
  return f;
}

void xs_usage(CV* cv, const char* params) {
  SV* full = sv_make_temp(sv_create(0));
  if (GV* gv = sv_cv(cv)->GV) gv_qualified_name(full, gv, nullptr);
  fatal_error("Usage: %_(%s)", full, params);
}

void xs_return(const xs_frame& f, int32_t count) {
  // The top points at the last result: with ax 5, one result gives index 5, and none gives 4,
  // which drops the arguments too.
  TN_argstack_top = TN_argstack_base + (f.ax + count - 1);
}

void xs_version_check(const xs_frame& f, const char* compiled_version) {
  // The module name is read before items is looked at, so the caller must have pushed at least one
  // argument.
  SV* module = xs_arg(f, 0);
  const char* module_name = sv_string_of(module, nullptr);
  SV* version = nullptr;
  const char* var_name = nullptr;
  // An explicit second argument wins; otherwise XS_VERSION is tried, then VERSION if that is
  // missing or undefined.
  if (f.items >= 2) {
    version = xs_arg(f, 1);
  } else {
    SV* name = sv_make_temp(sv_new_formatted("%s::%s", module_name, "XS_VERSION"));
    version = get_scalar_by_name(sv_string_of(name, nullptr), false);
    var_name = "XS_VERSION";
    if (!version || !sv_defined_bits(version)) {
      name = sv_make_temp(sv_new_formatted("%s::%s", module_name, "VERSION"));
      version = get_scalar_by_name(sv_string_of(name, nullptr), false);
      var_name = "VERSION";
    }
  }
  // A module with no version variable passes unchecked, whereas one that exists but is undefined
  // counts as a mismatch.
  if (!version) return;
  const bool mismatch = !sv_defined_bits(version) ||
                        std::strcmp(sv_string_of(version, nullptr), compiled_version) != 0;
  if (!mismatch) return;
  if (var_name)
    fatal_error("%s object version %s does not match %s%s%s%s %_", module_name, compiled_version,
                "$", module_name, "::", var_name, version);
  fatal_error("%s object version %s does not match %s%s%s%s %_", module_name, compiled_version,
              "", "", "", "bootstrap parameter", version);
}
