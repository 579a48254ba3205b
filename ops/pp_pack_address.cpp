// The addresses that the p and P letters of pack hand out. unpack reads
// back only an address recorded here whose value is still alive and still
// owns that buffer; any other address gives the undefined value, so a
// crafted or stale address is never dereferenced.
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "ops/pp_pack.h"
#include "values/sv_arena.h"

namespace {

std::unordered_map<uintptr_t, SV*>& registry() {
  static std::unordered_map<uintptr_t, SV*> table;
  return table;
}

size_t prune_threshold = 1024;

// The string of sv when it still holds a string in the buffer at address.
// The head itself is looked at only while it lies in a live arena (or is
// an immortal): arenas go away when the interpreter is torn down.
const char* live_string_at(SV* sv, uintptr_t address, int32_t* len) {
  if (!sv_is_immortal(sv) && !sv_in_some_arena(sv)) return nullptr;
  if (sv_is_free(sv) || !(sv->FLAGS & (POK | pPOK))) return nullptr;
  const uint32_t kind = sv_kind(sv);
  if (kind < SVt_PV || kind > SVt_PVLV) return nullptr;
  char* pv = sv_PV(sv);
  if (!pv || reinterpret_cast<uintptr_t>(pv) != address || sv_LEN(sv) <= 0) return nullptr;
  *len = sv_CUR(sv) > 0 ? sv_CUR(sv) : 0;
  return pv;
}

// Drops the entries whose value is gone, once the table has doubled.
void prune() {
  auto& table = registry();
  if (table.size() < prune_threshold) return;
  for (auto it = table.begin(); it != table.end();) {
    int32_t len = 0;
    if (live_string_at(it->second, it->first, &len))
      ++it;
    else
      it = table.erase(it);
  }
  prune_threshold = table.size() * 2 > 1024 ? table.size() * 2 : 1024;
}

}  // namespace

void pack_address_note(SV* item, const char* address) {
  if (!address) return;
  prune();
  registry()[reinterpret_cast<uintptr_t>(address)] = item;
}

const char* pack_address_lookup(uint64_t address, int32_t* len) {
  *len = 0;
  if (address == 0) return nullptr;
  auto& table = registry();
  auto it = table.find(static_cast<uintptr_t>(address));
  if (it == table.end()) return nullptr;
  return live_string_at(it->second, it->first, len);
}
