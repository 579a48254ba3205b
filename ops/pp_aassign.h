// List assignment's hand-over with the id variables' set hooks.
#pragma once

#include <cstdint>

// 0x100 while a list assignment runs; the set hooks of $<, $>, $( and $)
// then store the new id and record 0x1, 0x2, 0x10 or 0x20 here instead of
// calling the system. Defined with those hooks (values/mg_special_ids.cpp).
extern int32_t TN_deferred_id_changes;

namespace id_change {
constexpr int32_t RUNNING = 0x100;
constexpr int32_t REAL_UID = 0x1;
constexpr int32_t EFFECTIVE_UID = 0x2;
constexpr int32_t REAL_GID = 0x10;
constexpr int32_t EFFECTIVE_GID = 0x20;
}  // namespace id_change
