// Release of a compiled pattern: the last reference frees the record, its
// texts, its substrings and its data slots together.
#include "compiler/op_tree.h"
#include "core/memory.h"
#include "regex/regcomp.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

void regfree(regexp* rx) {
  if (!rx) return;
  if (rx->refcnt > 1) {
    --rx->refcnt;
    return;
  }
  rx->refcnt = 0;
  guarded_free(rx->precomp);
  guarded_free(rx->subject_copy);
  if (substr_info* si = rx->substr_info) {
    // check_str is one of the other two.
    sv_release(si->fixed_str);
    sv_release(si->float_str);
    guarded_free(si);
  }
  if (data_slots* d = rx->data_slots) {
    for (uint32_t i = d->count; i-- > 0;) {
      switch (d->types[i]) {
        case 's':
          sv_release(static_cast<SV*>(d->slot[i]));
          break;
        case 'o':
          op_tree_free(static_cast<OP*>(d->slot[i]));
          break;
        case 'n':
          break;
        default:
          re_fatal_error("/%.127s/: ", "panic: regfree data code '%c'",
                         TN_regex_pattern_text ? TN_regex_pattern_text : "", d->types[i]);
      }
    }
    guarded_free(d->types);
    guarded_free(d->slot);
    guarded_free(d);
  }
  guarded_free(rx->group_start);
  guarded_free(rx->group_end);
  guarded_free(rx);
}
