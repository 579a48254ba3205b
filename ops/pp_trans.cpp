// The transliteration worker: maps, deletes and squeezes the bytes of a
// string through the trans op's 256-entry table, in place, and counts the
// bytes that were in the search list.
#include <cstdint>
#include <cstring>

#include "compiler/op.h"
#include "core/debug.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "ops/pp_conventions.h"
#include "ops/pp_doop.h"
#include "values/mg.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"

namespace {

// The rewriting mode of d, s and c: mapped bytes written (a run of one byte
// squeezed under s), unlisted ones kept, deleted ones dropped.
int32_t rewrite(unsigned char* s, int32_t len, const int16_t* table, bool squash, int32_t* new_len) {
  int32_t count = 0;
  int32_t d = 0;
  int32_t last = -1;
  for (int32_t i = 0; i < len; ++i) {
    const int16_t entry = table[s[i]];
    if (entry >= 0) {
      const auto byte = static_cast<unsigned char>(entry);
      s[d] = byte;
      ++count;
      if (squash && last == d - 1 && last >= 0 && s[last] == byte) {
        --count;  // merged into the byte before
      } else {
        if (squash) last = d;
        ++d;
      }
    } else if (entry == -1) {
      s[d++] = s[i];
    }
  }
  count += len - d;
  *new_len = d;
  return count;
}

}  // namespace

int32_t do_trans(SV* sv, OP*) {
  const OP* op = TN_current_op;
  const uint8_t mode = op->private_ & (opp::TRANS_IDENTICAL | opp::TRANS_SQUASH | opp::TRANS_DELETE |
                                       opp::TRANS_COMPLEMENT);
  const bool counting = mode == opp::TRANS_IDENTICAL;
  if ((sv->FLAGS & READONLY) && !counting) fatal_error("Modification of a read-only value attempted");

  int32_t len = 0;
  char* text = sv_string_of(sv, &len);
  if (len == 0) return 0;
  if (!(sv->FLAGS & pPOK)) text = sv_force_string(sv, &len);
  sv->FLAGS &= ~(IOK | NOK | ROK | pIOK | pNOK | OVERLOAD);
  sv->FLAGS |= POK | pPOK;

  const auto* table = reinterpret_cast<const int16_t*>(static_cast<const PVOP*>(op)->pv);
  if (!table || !text) fatal_error("panic: do_trans");
  if (TN_debug_flags & dbg::t) debug_printf("2.TBL\n");

  auto* s = reinterpret_cast<unsigned char*>(text);
  int32_t count = 0;
  if (counting) {
    for (int32_t i = 0; i < len; ++i)
      if (table[s[i]] >= 0) ++count;
    return count;
  }
  if (mode == 0) {
    for (int32_t i = 0; i < len; ++i) {
      const int16_t entry = table[s[i]];
      if (entry >= 0) {
        s[i] = static_cast<unsigned char>(entry);
        ++count;
      }
    }
  } else {
    int32_t new_len = len;
    count = rewrite(s, len, table, (op->private_ & opp::TRANS_SQUASH) != 0, &new_len);
    s[new_len] = '\0';
    sv_CUR(sv) = new_len;
  }
  pp_set_magic(sv);
  return count;
}
