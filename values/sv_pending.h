// Services of subsystems not built yet that the value core already calls.
//
// Each has a weak definition in sv_pending.cpp that dies with a panic
// naming it; the owner's real definition replaces it at link time, and the
// declaration then belongs in the owner's header.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Magic: frees the whole magic chain of a value; the result is 0.
int mg_release_all(SV* sv);

// Hashes: removes every entry and frees the bucket array and the name.
void hv_destroy_body(HV* hv);

// Code values: frees the sub's body, pad list and outside link.
void cv_destroy_body(CV* cv);

// Globs: drops the glob's share of its GP record (nothing without one).
void gp_release(GV* gv);
// True when the SV, AV, HV, IO or CV slot of the record (in that order)
// holds a blessed value.
bool gp_holds_object(GP* gp);

// I/O: closes the handle's streams; true on success.
bool io_close_streams(IO* io);

// Coercion: makes the value a plain modifiable string; returns its buffer
// and stores its length.
char* sv_force_string(SV* sv, int32_t* len);

// Taint checks are on (-T).
extern bool TN_taint_mode;
