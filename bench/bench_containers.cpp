// Micro-benchmarks of the containers: arrays and hashes; each container
// keeps to functions of its own.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "values/av.h"
#include "values/hv.h"
#include "values/hv_internal.h"
#include "values/sv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {

constexpr int32_t kArrayValues = 100000;

// ---- Arrays ----

// Pushes 100,000 new integers onto a new array, then frees it.
void BM_ArrayPush(benchmark::State& state) {
  for (auto _ : state) {
    AV* av = av_create();
    for (int32_t i = 0; i < kArrayValues; ++i) av_append(av, sv_new_integer(i));
    benchmark::DoNotOptimize(sv_av(av)->ARRAY);
    sv_release(av);
  }
  state.SetItemsProcessed(state.iterations() * kArrayValues);
}
BENCHMARK(BM_ArrayPush);

// Shifts 100,000 values off the front of a filled array (the fill is not
// timed); shift moves the front without copying.
void BM_ArrayShift(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    AV* av = av_create();
    for (int32_t i = 0; i < kArrayValues; ++i) av_append(av, sv_new_integer(i));
    state.ResumeTiming();
    for (int32_t i = 0; i < kArrayValues; ++i) {
      SV* sv = av_remove_first(av);
      benchmark::DoNotOptimize(sv);
      sv_release(sv);
    }
    state.PauseTiming();
    sv_release(av);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kArrayValues);
}
BENCHMARK(BM_ArrayShift);

// A queue: each round pushes a value at the end and shifts one off the
// front, 100,000 times, so the shifted-off front is slid back on growth.
void BM_ArrayPushShiftQueue(benchmark::State& state) {
  for (auto _ : state) {
    AV* av = av_create();
    for (int32_t i = 0; i < 16; ++i) av_append(av, sv_new_integer(i));
    for (int32_t i = 0; i < kArrayValues; ++i) {
      av_append(av, sv_new_integer(i));
      sv_release(av_remove_first(av));
    }
    benchmark::DoNotOptimize(sv_av(av)->ARRAY);
    sv_release(av);
  }
  state.SetItemsProcessed(state.iterations() * kArrayValues);
}
BENCHMARK(BM_ArrayPushShiftQueue);

// Unshifts values one at a time at the front of an array (each moves the
// elements up: quadratic, so the counts stay small).
void BM_ArrayUnshift(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    AV* av = av_create();
    for (int32_t i = 0; i < count; ++i) {
      av_prepend_slots(av, 1);
      av_store_index(av, 0, sv_new_integer(i));
    }
    benchmark::DoNotOptimize(sv_av(av)->ARRAY);
    sv_release(av);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ArrayUnshift)->Arg(1000)->Arg(10000);

// ---- Hashes ----

constexpr int32_t kHashKeys = 100000;

// The keys "k0" .. "k99999".
const std::vector<std::string>& hash_keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> v;
    v.reserve(kHashKeys);
    char buf[16];
    for (int32_t i = 0; i < kHashKeys; ++i) {
      const int n = std::snprintf(buf, sizeof buf, "k%d", i);
      v.emplace_back(buf, static_cast<size_t>(n));
    }
    return v;
  }();
  return keys;
}

HV* filled_hash() {
  HV* hv = hv_create();
  for (const std::string& k : hash_keys())
    hv_store_bytes(hv, k.data(), static_cast<int32_t>(k.size()), sv_new_integer(1), 0);
  return hv;
}

// Heap bytes behind an allocation of n bytes: the usable size plus the
// allocator's word of header.
size_t heap_bytes(size_t n) {
  void* p = malloc(n);
  const size_t usable = malloc_usable_size(p);
  free(p);
  return usable + sizeof(size_t);
}

// Stores the first n keys, all new, into a new hash (each store amortises
// its share of the doublings and of the shared key table); the release is
// not timed. The smaller counts keep the hash in cache.
void BM_HashStoreNewKeys(benchmark::State& state) {
  const auto& keys = hash_keys();
  const auto count = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    HV* hv = hv_create();
    for (size_t i = 0; i < count; ++i)
      hv_store_bytes(hv, keys[i].data(), static_cast<int32_t>(keys[i].size()), sv_new_integer(1), 0);
    benchmark::DoNotOptimize(sv_hv(hv)->ARRAY);
    state.PauseTiming();
    sv_release(hv);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_HashStoreNewKeys)->Arg(1000)->Arg(10000)->Arg(kHashKeys);

// Stores over the 100,000 present keys: the value is replaced.
void BM_HashStoreExistingKeys(benchmark::State& state) {
  const auto& keys = hash_keys();
  HV* hv = filled_hash();
  for (auto _ : state) {
    for (const std::string& k : keys)
      hv_store_bytes(hv, k.data(), static_cast<int32_t>(k.size()), sv_new_integer(2), 0);
  }
  state.SetItemsProcessed(state.iterations() * kHashKeys);
  sv_release(hv);
}
BENCHMARK(BM_HashStoreExistingKeys);

// Fetches each of the 100,000 keys once, in store order.
void BM_HashFetchAllKeys(benchmark::State& state) {
  const auto& keys = hash_keys();
  HV* hv = filled_hash();
  for (auto _ : state) {
    for (const std::string& k : keys)
      benchmark::DoNotOptimize(hv_fetch_bytes(hv, k.data(), static_cast<int32_t>(k.size()), false));
  }
  state.SetItemsProcessed(state.iterations() * kHashKeys);
  sv_release(hv);
}
BENCHMARK(BM_HashFetchAllKeys);

// One present short key fetched again and again from the 100,000-key hash.
void BM_HashFetchPresentKey(benchmark::State& state) {
  HV* hv = filled_hash();
  const char* key = "k12345";
  for (auto _ : state) {
    benchmark::DoNotOptimize(key);
    benchmark::DoNotOptimize(hv_fetch_bytes(hv, key, 6, false));
  }
  sv_release(hv);
}
BENCHMARK(BM_HashFetchPresentKey);

// A fetch of a short key that is missing.
void BM_HashFetchMissingKey(benchmark::State& state) {
  HV* hv = filled_hash();
  const char* key = "x12345";
  for (auto _ : state) {
    benchmark::DoNotOptimize(key);
    benchmark::DoNotOptimize(hv_fetch_bytes(hv, key, 6, false));
  }
  sv_release(hv);
}
BENCHMARK(BM_HashFetchMissingKey);

// A walk over the 100,000 entries with their values; reports the bytes
// each entry costs.
void BM_HashIterate(benchmark::State& state) {
  HV* hv = filled_hash();
  for (auto _ : state) {
    hv_iter_start(hv);
    while (hash_entry* entry = hv_iter_advance(hv)) benchmark::DoNotOptimize(entry->value);
  }
  state.SetItemsProcessed(state.iterations() * kHashKeys);

  // Per entry: its record, its key record ("k12345": 6 bytes), its share
  // of the bucket array, and (SHAREKEYS) the shared table's entry and
  // bucket share; the record bytes as allocated by the heap.
  const hv_body* b = sv_hv(hv);
  const hv_body* shared = sv_hv(TN_shared_strings);
  const double keys = b->KEYS;
  const double slots = static_cast<double>(hv_bucket_array_bytes(int64_t{b->MAX} + 1)) / keys;
  const double shared_slots =
      static_cast<double>(hv_bucket_array_bytes(int64_t{shared->MAX} + 1)) / shared->KEYS;
  state.counters["entry_B"] = sizeof(hash_entry);
  state.counters["key_B"] = static_cast<double>(hash_key_size(6));
  state.counters["key_heap_B"] = static_cast<double>(heap_bytes(hash_key_size(6)));
  state.counters["bucket_B"] = slots;
  state.counters["shared_B"] = static_cast<double>(sizeof(hash_entry)) + shared_slots;
  state.counters["total_B"] = static_cast<double>(sizeof(hash_entry) + heap_bytes(hash_key_size(6))) +
                              slots + static_cast<double>(sizeof(hash_entry)) + shared_slots;
  sv_release(hv);
}
BENCHMARK(BM_HashIterate);

}  // namespace
