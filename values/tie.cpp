// Tied variables. Only the entry points the array code needs exist yet.
#include "values/tie.h"

#include "core/messages.h"

__attribute__((weak)) bool tie_array_extend(AV*, int32_t) {
  fatal_error("panic: tie_array_extend");
}

__attribute__((weak)) bool tie_array_store_size(AV*, int32_t) {
  fatal_error("panic: tie_array_store_size");
}
