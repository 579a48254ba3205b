// The temporaries stack and the value constructors.
#include "values/sv_new.h"

#include <cstring>

#include "core/debug.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/sv_convert.h"
#include "values/sv_format.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

// Makes new values and keeps the stack that owns the temporaries. Constructors begin with a
// bodiless head holding one count, then fill it through the setters or sv_assign; a temporary's
// count passes to the stack when temps_push records it.
void temps_extend() {
  // Starting from 0, the capacity runs 128, 256, 384, 512, then 1024.
  const int32_t step = TN_temps_capacity >= 512 ? 512 : 128;
  // Tested before the addition, since signed overflow is undefined.
  if (TN_temps_capacity > INT32_MAX - step) sv_out_of_memory();
  const int32_t capacity = TN_temps_capacity + step;
  TN_temps = static_cast<SV**>(guarded_realloc(
      TN_temps, static_cast<ptrdiff_t>(static_cast<size_t>(capacity) * sizeof(SV*))));
  TN_temps_capacity = capacity;
}

namespace {

SV* new_head(uint32_t flags) {
  SV* sv = sv_head_take();
  sv->body = nullptr;
  sv->REFCNT = 1;
  sv->FLAGS = flags;
  return sv;
}

// Assigns src into the new value copy; a die in the assignment frees copy
// and gives src back the flags it had.
void assign_new_copy(SV* copy, SV* src, uint32_t src_flags_cleared) {
  try {
    sv_assign(copy, src);
  } catch (const tarn_jump&) {
    src->FLAGS |= src_flags_cleared;
    sv_release(copy);
    throw;
  }
  src->FLAGS |= src_flags_cleared;
}

}  // namespace

SV* sv_new_temp() {
  SV* sv = new_head(TEMP);
  temps_push(sv);
  return sv;
}

SV* sv_make_temp(SV* sv) {
  if (!sv || (sv_is_immortal(sv) && (sv->FLAGS & READONLY))) return sv;
  temps_push(sv);
  return sv;
}

SV* sv_temp_copy(SV* sv) {
  if (SV* quick = sv_quick_copy(sv)) {
    temps_push(quick);
    return quick;
  }
  SV* copy = new_head(0);
  // Unlike sv_new_copy, this leaves TEMP on the source, so its buffer may be taken over. The push
  // comes after, so a throw leaves no stack entry for the released copy.
  assign_new_copy(copy, sv, 0);
  temps_push(copy);
  return copy;
}

SV* sv_new_bytes(const char* bytes, size_t len) {
  SV* sv = new_head(0);
  // A caller passing 0 therefore needs NUL-terminated text, even for an empty slice.
  if (len == 0 && bytes) len = std::strlen(bytes);
  sv_set_bytes(sv, bytes, len);
  return sv;
}

SV* sv_new_copy(SV* sv) {
  if (!sv) return nullptr;
  // A freed head's body field links the free list, so it must not be read as a value.
  if (sv_is_free(sv)) {
    warn_message("semi-panic: attempt to dup freed string");
    return nullptr;
  }
  SV* copy = new_head(0);
  // A temporary's buffer would be taken over by the assignment.
  const uint32_t temp = sv->FLAGS & TEMP;
  sv->FLAGS &= ~TEMP;
  assign_new_copy(copy, sv, temp);
  return copy;
}

SV* sv_new_formatted_list(const char* fmt, const fmt_list* args) {
  SV* sv = new_head(0);
  sv_set_formatted_list(sv, fmt, std::strlen(fmt), args, nullptr, 0, nullptr);
  return sv;
}
