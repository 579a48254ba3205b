// The failure memo of complex repeats. Below its minimum a repeat whose
// body can match empty may reach the same (iteration, position) state
// along exponentially many paths; when nothing later in the pattern reads
// captured text, whether the rest matches from such a state depends on
// the state alone, so a failure noted once answers every later visit.
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "regex/regexec.h"

namespace {

struct memo_entry {
  const void* node;
  const char* position;
  int32_t count;
  uint32_t generation;
};

constexpr uint32_t MEMO_SLOTS = uint32_t{1} << 16;  // a cache: a lost entry costs time only
constexpr uint32_t MEMO_PROBES = 4;

memo_entry* g_memo = nullptr;
uint32_t g_last_generation = 0;

uint32_t slot_of(const void* node, int32_t count, const char* position) {
  uint64_t h = reinterpret_cast<uintptr_t>(node) * 0x9E3779B97F4A7C15ull;
  h ^= reinterpret_cast<uintptr_t>(position) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= static_cast<uint64_t>(static_cast<uint32_t>(count)) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<uint32_t>(h >> 40) & (MEMO_SLOTS - 1);
}

bool same(const memo_entry& e, const void* node, int32_t count, const char* position,
          uint32_t generation) {
  return e.generation == generation && e.node == node && e.count == count && e.position == position;
}

}  // namespace

uint32_t re_memo_begin(const regexp* rx) {
  if (rx->reads_groups || (rx->rx_flags & rxf::WITH_EVAL)) return 0;
  if (++g_last_generation == 0) {  // wrapped: forget every entry
    if (g_memo)
      for (uint32_t i = 0; i < MEMO_SLOTS; ++i) g_memo[i].generation = 0;
    g_last_generation = 1;
  }
  return g_last_generation;
}

bool re_memo_failed(const void* node, int32_t count, const char* position) {
  const uint32_t generation = TN_regex_exec.memo_generation;
  if (!generation || !g_memo) return false;
  const uint32_t first = slot_of(node, count, position);
  for (uint32_t i = 0; i < MEMO_PROBES; ++i)
    if (same(g_memo[(first + i) & (MEMO_SLOTS - 1)], node, count, position, generation)) return true;
  return false;
}

void re_memo_note_failure(const void* node, int32_t count, const char* position) {
  const uint32_t generation = TN_regex_exec.memo_generation;
  if (!generation) return;
  if (!g_memo) {
    g_memo = static_cast<memo_entry*>(guarded_malloc(MEMO_SLOTS * sizeof(memo_entry)));
    std::memset(g_memo, 0, MEMO_SLOTS * sizeof(memo_entry));
  }
  const uint32_t first = slot_of(node, count, position);
  uint32_t chosen = first;
  for (uint32_t i = 0; i < MEMO_PROBES; ++i) {
    const uint32_t s = (first + i) & (MEMO_SLOTS - 1);
    if (g_memo[s].generation != generation) {
      chosen = s;
      break;
    }
  }
  g_memo[chosen] = memo_entry{node, position, count, generation};
}
