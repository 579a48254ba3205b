// Accessors of array, code and hash objects.
#include <cstring>

#include "core/messages.h"
#include "ext/B/b_accessor.h"
#include "ext/B/b_op_accessors.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Exposes the body fields of arrays, code values and hashes as methods of B's objects. A row in
// the table at the end binds a method name to an accessor template, which unwraps the argument to
// a live value and hands it to a small reader here. The readers go through av_of, cv_of or hv_of,
// which die if the value is of the wrong kind before its body is touched. Scalar readers return
// one temporary, and the two ARRAY readers push their own lists.
void require_kind(SV* sv, bool ok, const char* what) {
  if (!ok) fatal_error("B: a value of kind %s is not %s", b_value_class_name(sv_kind(sv)), what);
}

av_body* av_of(SV* sv) {
  require_kind(sv, sv_kind(sv) == SVt_PVAV, "an array");
  return sv_av(sv);
}
// With RMG set the size hook decides the last index, and the kind check in av_of is bypassed;
// callers therefore run av_of themselves first.
int32_t av_last_index(SV* sv) { return (sv->FLAGS & RMG) ? mg_run_size(sv) : av_of(sv)->FILL; }
SV* av_fill(SV* sv) {
  av_of(sv);
  return b_temp_integer(av_last_index(sv));
}
SV* av_max(SV* sv) { return b_temp_integer(av_of(sv)->MAX); }
SV* av_off(SV* sv) { return b_temp_integer(av_of(sv)->OFF); }
SV* av_avflags(SV* sv) { return b_temp_integer(av_of(sv)->FLAGS); }
void av_array(SV* sv) {
  av_of(sv);
  // The bound is asked for again on every pass, and the body is fetched again too, so neither is
  // carried over from before a hook ran.
  for (int32_t i = 0; i <= av_last_index(sv); ++i) {
    // Only the array's own storage is read, whatever a size hook says.
    av_body* b = sv_av(sv);
    // Indexes past the stored elements yield a wrapped null pointer. If the hook reports a last
    // index of 4 while FILL is 1, five objects are pushed and the last three wrap null.
    SV* element = (b->ARRAY && i <= b->FILL) ? b->ARRAY[i] : nullptr;
    b_push(b_value_result(element));
  }
}

cv_body* cv_of(SV* sv) {
  // Formats share the code body, so they are accepted here beside subs.
  require_kind(sv, sv_kind(sv) == SVt_PVCV || sv_kind(sv) == SVt_PVFM, "a code value");
  return sv_cv(sv);
}
SV* wide_integer(intptr_t word) {
  SV* out = sv_new_temp();
  // A word that fits 32 bits stays an integer; a wider one is returned as a floating number.
  // 2147483647 is stored as an integer, 2147483648 as a number.
  if (word >= INT32_MIN && word <= INT32_MAX)
    sv_set_integer(out, static_cast<IV>(word));
  else
    sv_set_number(out, static_cast<NV>(word));
  return out;
}
SV* cv_stash(SV* sv) { return b_value_result(cv_of(sv)->CVSTASH); }
SV* cv_start(SV* sv) { return b_op_result(cv_of(sv)->START); }
SV* cv_root(SV* sv) { return b_op_result(cv_of(sv)->ROOT); }
SV* cv_gv(SV* sv) { return b_value_result(cv_of(sv)->GV); }
SV* cv_filegv(SV* sv) { return b_value_result(cv_of(sv)->FILEGV); }
SV* cv_depth(SV* sv) { return b_temp_integer(cv_of(sv)->DEPTH); }
SV* cv_padlist(SV* sv) { return b_value_result(reinterpret_cast<SV*>(cv_of(sv)->PADLIST)); }
SV* cv_outside(SV* sv) { return b_value_result(cv_of(sv)->OUTSIDE); }
SV* cv_xsub(SV* sv) {
  SV* out = sv_new_temp();
  b_store_address(out, reinterpret_cast<const void*>(cv_of(sv)->XSUB));
  return out;
}
SV* cv_xsubany(SV* sv) { return wide_integer(cv_of(sv)->XSUBANY); }

hv_body* hv_of(SV* sv) {
  require_kind(sv, sv_kind(sv) == SVt_PVHV, "a hash");
  return sv_hv(sv);
}
SV* hv_fill(SV* sv) { return b_temp_integer(hv_of(sv)->FILL); }
SV* hv_max(SV* sv) { return b_temp_integer(hv_of(sv)->MAX); }
SV* hv_keys(SV* sv) { return b_temp_integer(hv_of(sv)->KEYS); }
SV* hv_riter(SV* sv) { return b_temp_integer(hv_of(sv)->RITER); }
SV* hv_name(SV* sv) { return b_temp_text(hv_of(sv)->NAME); }
SV* hv_pmroot(SV* sv) { return b_op_result(hv_of(sv)->PMROOT); }
void hv_array(SV* sv) {
  // An empty hash returns before the iterator is started, so its iteration state is left alone.
  if (hv_of(sv)->KEYS <= 0) return;
  HV* hv = static_cast<HV*>(sv);
  // No separate cursor is passed, so the walk uses the hash's own iterator and disturbs an
  // iteration of the same hash already under way.
  hv_iter_start(hv);
  char* key = nullptr;
  int32_t len = 0;
  while (SV* value = hv_iter_next_pair(hv, &key, &len)) {
    // Key and value are pushed as a pair, so three entries give six results. A negative length
    // becomes 0 rather than a huge size_t.
    b_push(b_temp_bytes(key, static_cast<size_t>(len > 0 ? len : 0)));
    b_push(b_value_result(value));
  }
}

// These three templates differ in the argument name alone, which appears in the usage message; the
// kind check is left to the reader.
template <SV* (*Read)(SV*)>
constexpr xsub_fn av_fn = b_accessor<SV, b_arg_value, Read, &b_arg_av>;
template <SV* (*Read)(SV*)>
constexpr xsub_fn cv_fn = b_accessor<SV, b_arg_value, Read, &b_arg_cv>;
template <SV* (*Read)(SV*)>
constexpr xsub_fn hv_fn = b_accessor<SV, b_arg_value, Read, &b_arg_hv>;

}  // namespace

// The ARRAY rows use b_list_accessor because b_accessor returns exactly one value. The null row
// ends the table and must stay last.
const b_function_row b_aggregate_accessor_rows[] = {
    {"B::AV::FILL", av_fn<av_fill>},
    {"B::AV::MAX", av_fn<av_max>},
    {"B::AV::OFF", av_fn<av_off>},
    {"B::AV::ARRAY", b_list_accessor<SV, b_arg_value, av_array, &b_arg_av>},
    {"B::AV::AvFLAGS", av_fn<av_avflags>},
    {"B::CV::STASH", cv_fn<cv_stash>},
    {"B::CV::START", cv_fn<cv_start>},
    {"B::CV::ROOT", cv_fn<cv_root>},
    {"B::CV::GV", cv_fn<cv_gv>},
    {"B::CV::FILEGV", cv_fn<cv_filegv>},
    {"B::CV::DEPTH", cv_fn<cv_depth>},
    {"B::CV::PADLIST", cv_fn<cv_padlist>},
    {"B::CV::OUTSIDE", cv_fn<cv_outside>},
    {"B::CV::XSUB", cv_fn<cv_xsub>},
    {"B::CV::XSUBANY", cv_fn<cv_xsubany>},
    {"B::HV::FILL", hv_fn<hv_fill>},
    {"B::HV::MAX", hv_fn<hv_max>},
    {"B::HV::KEYS", hv_fn<hv_keys>},
    {"B::HV::RITER", hv_fn<hv_riter>},
    {"B::HV::NAME", hv_fn<hv_name>},
    {"B::HV::PMROOT", hv_fn<hv_pmroot>},
    {"B::HV::ARRAY", b_list_accessor<SV, b_arg_value, hv_array, &b_arg_hv>},
    {nullptr, nullptr},
};
