// rand and srand, on a linear congruential generator whose bits 16 to 30
// give integers 0 to 32767.
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>

#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "ops/pp_math.h"

// Both ops share one 32-bit state, and this flag records that an op has seeded it. pp_srand sets
// the state and the flag; pp_rand seeds from the clock only while the flag is clear. rand_set_seed
// leaves the flag alone, so its callers here set it.
uint8_t TN_rand_seeded = 0;

namespace {
uint32_t TN_rand_state = 1;
}  // namespace

void rand_set_seed(uint32_t seed) { TN_rand_state = seed; }

int32_t rand_next() {
  // Unsigned arithmetic wraps modulo 2^32. From state 1 the new state is 1103527590, and rand_next
  // returns 16838.
  TN_rand_state = TN_rand_state * 1103515245u + 12345u;
  return static_cast<int32_t>((TN_rand_state >> 16) & 0x7fffu);
}

uint32_t rand_seed_from_clock() {
  struct timeval when;
  gettimeofday(&when, nullptr);
  const auto sec = static_cast<uint32_t>(when.tv_sec);
  const auto usec = static_cast<uint32_t>(when.tv_usec);
  const auto pid = static_cast<uint32_t>(getpid());
  const auto sp = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(TN_argstack_top));
  const auto local = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&when));
  return 25747u * sec + 3u * usec + 269u * pid + 20639u * sp + 26107u * local;
}

OP* pp_rand(OP* op) {
  NV max = 1.0;
  if (op->private_ != 0) {
    max = sv_number_of(*TN_argstack_top--);
    if (max == 0.0) max = 1.0;
  }
  if (!TN_rand_seeded) {
    rand_set_seed(rand_seed_from_clock());
    TN_rand_seeded = 1;
  }
  SV* targ = pp_target();
  // Dividing by 32768, one more than the largest draw, keeps the result short of max: 16838 with
  // max 10 gives about 5.14.
  sv_set_number(targ, rand_next() * max / 32768.0);
  pp_set_magic(targ);
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = targ;
  return op->next;
}

OP* pp_srand(OP* op) {
  uint32_t seed;
  if (op->private_ != 0)
    seed = sv_unsigned_of(*TN_argstack_top--);
  else
    seed = rand_seed_from_clock();
  rand_set_seed(seed);
  TN_rand_seeded = 1;
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = &TN_sv_yes;
  return op->next;
}
