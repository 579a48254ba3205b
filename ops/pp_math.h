// The random number generator behind rand and srand: a 15-bit generator of
// our own (0 to 32767), repeating its sequence for the same seed.
#pragma once

#include <cstdint>

// Set once the generator has been seeded, by srand or the first rand.
extern uint8_t TN_rand_seeded;

// Restarts the sequence from seed.
void rand_set_seed(uint32_t seed);
// The next integer of the sequence, 0 to 32767.
int32_t rand_next();

// A seed from the time of day, the process id and two addresses.
uint32_t rand_seed_from_clock();
