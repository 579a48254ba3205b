// Op sets, the op name and tag table, and merging sets into the op mask.
#include "ext/Opcode/opset.h"

#include <cstring>

#include "compiler/op_tables.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Keeps the table that maps op names and tags to bits, and does the bit work on op sets and on the
// op mask. Op names are stored as integers and tags as full-length strings, and set_opset_bits
// tells the two apart by their flags. opcode_init_name_table must run before any lookup or tag
// definition. opcode_check_opset guards the code that reads a set's bytes, since the loops assume
// exactly OPSET_LEN of them.
HV* opcode_tag_table = nullptr;
SV* opcode_full_set = nullptr;

namespace {

// The bits of the last byte that stand for ops.
constexpr uint8_t kLastByteMask = static_cast<uint8_t>((1u << (((TN_OP_COUNT - 1) % 8) + 1)) - 1);

// Returns its argument so that a new value can be marked while it is being stored.
SV* readonly(SV* sv) {
  sv->FLAGS |= READONLY;
  return sv;
}

}  // namespace

void opcode_init_name_table() {
  // Both old values are released first, so a rebuild starts afresh and tags defined since the last
  // build are gone.
  sv_release(opcode_tag_table);
  sv_release(opcode_full_set);
  opcode_tag_table = hv_create();
  for (int32_t i = 0; i < TN_op_count; ++i) {
    const char* name = TN_op_name_strings[i];
    hv_store_bytes(opcode_tag_table, name, static_cast<int32_t>(std::strlen(name)),
                   readonly(sv_new_integer(i)), 0);
  }
  opcode_full_set = opcode_make_opset(nullptr);
  char* bits = sv_PV(opcode_full_set);
  std::memset(bits, 0xff, OPSET_LEN - 1);
  // The last byte gets only the bits that stand for ops: with 10 ops it would be 0x03, and with 16
  // it would be 0xFF.
  bits[OPSET_LEN - 1] = static_cast<char>(kLastByteMask);
  opcode_define_tag(":none", 5, sv_make_temp(opcode_make_opset(nullptr)));
  // Needs the filled set, because the tag stores a copy. The copy is read-only, while
  // opcode_full_set itself stays unmarked.
  opcode_define_tag(":all", 4, opcode_full_set);
}

SV* opcode_make_opset(SV* from) {
  if (from) {
    opcode_check_opset(from, true);
    return sv_new_bytes(sv_PV(from), OPSET_LEN);
  }
  const char zeros[OPSET_LEN] = {};
  return sv_new_bytes(zeros, OPSET_LEN);
}

bool opcode_check_opset(SV* sv, bool fatal) {
  const char* reason = nullptr;
  // The tests run in this order because the length means something only once a string form is
  // known to exist.
  if (!sv || !sv_defined_bits(sv))
    reason = "undefined";
  else if (!(sv->FLAGS & POK))
    reason = "wrong type";
  else if (sv_CUR(sv) != OPSET_LEN)
    reason = "wrong size";
  if (reason && fatal) fatal_error("Invalid opset: %s", reason);
  return reason == nullptr;
}

SV* opcode_lookup_bitspec(const char* name, int32_t len, bool fatal) {
  SV** slot = hv_fetch_bytes(opcode_tag_table, name, len, false);
  // This is the table's own entry, not a copy, so callers must neither change nor release it.
  if (slot && sv_defined_bits(*slot)) return *slot;
  if (!fatal) return nullptr;
  // An empty name becomes a NUL byte here and ends in the "prefix" message.
  const char c = len > 0 ? name[0] : '\0';
  if (c == ':') fatal_error("Unknown operator tag \"%s\"", name);
  if (c == '!') fatal_error("Can't negate operators here (\"%s\")", name);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
    fatal_error("Unknown operator name \"%s\"", name);
  fatal_error("Unknown operator prefix \"%s\"", name);
}

void opcode_define_tag(const char* name, int32_t len, SV* opset) {
  opcode_check_opset(opset, true);
  SV** slot = hv_fetch_bytes(opcode_tag_table, name, len, false);
  // Op names share this table, so a tag cannot take the name of an op either.
  if (slot && sv_defined_bits(*slot)) fatal_error("Opcode tag \"%s\" already defined", name);
  hv_store_bytes(opcode_tag_table, name, len, readonly(opcode_make_opset(opset)), 0);
}

void set_opset_bits(char* bitmap, SV* bitspec, bool on, const char* name) {
  if (bitspec->FLAGS & IOK) {
    const IV n = sv_IV(bitspec);
    if (n < 0 || n >= TN_op_count)
      fatal_error("panic: opcode \"%s\" value %d is invalid", name, static_cast<int>(n));
    // Op 10 gives the bit 0x04 in byte 1.
    const char bit = static_cast<char>(1u << (n & 7));
    if (on)
      bitmap[n >> 3] = static_cast<char>(bitmap[n >> 3] | bit);
    else
      bitmap[n >> 3] = static_cast<char>(bitmap[n >> 3] & ~bit);
    return;
  }
  if ((bitspec->FLAGS & POK) && sv_CUR(bitspec) == OPSET_LEN) {
    const char* spec = sv_PV(bitspec);
    // A set is applied bytewise: turning on ORs its bits in, turning off clears just those bits
    // and leaves the others as they were.
    for (int32_t i = 0; i < OPSET_LEN; ++i) {
      if (on)
        bitmap[i] = static_cast<char>(bitmap[i] | spec[i]);
      else
        bitmap[i] = static_cast<char>(bitmap[i] & ~spec[i]);
    }
    return;
  }
  fatal_error("panic: invalid bitspec for \"%s\" (type %u)", name,
              static_cast<unsigned>(sv_kind(bitspec)));
}

void opcode_mask_merge(SV* opset) {
  opcode_check_opset(opset, true);
  // Merging does not allocate; xs_opmask_add or opcode_mask_push_local must have installed a mask
  // first.
  if (!TN_op_mask) fatal_error("Can't add to uninitialised TN_op_mask");
  const unsigned char* bits = reinterpret_cast<const unsigned char*>(sv_PV(opset));
  for (int32_t i = 0; i < OPSET_LEN; ++i) {
    const unsigned char byte = bits[i];
    if (!byte) continue;
    for (int32_t j = 0; j < 8; ++j) {
      const int32_t op = i * 8 + j;
      // Op numbers rise with j, so the first one past the end finishes the byte and keeps the
      // write inside the mask.
      if (op >= TN_op_count) break;
      const unsigned char bit = static_cast<unsigned char>(byte & (1u << j));
      // The entry receives the bit's own value, not 1: op 10 stores 4. Readers should test only
      // for nonzero.
      if (bit) TN_op_mask[op] = static_cast<char>(TN_op_mask[op] | bit);
    }
  }
}

void opcode_mask_push_local(SV* opset, char* buffer) {
  // Has to come before the pointer is replaced, or leaving the scope would restore the local
  // buffer.
  save_charptr_slot(&TN_op_mask);
  if (TN_op_mask)
    std::memcpy(buffer, TN_op_mask, static_cast<size_t>(TN_op_count));
  else
    std::memset(buffer, 0, static_cast<size_t>(TN_op_count));
  TN_op_mask = buffer;
  // If the set is invalid this dies with the buffer already installed, and unwinding the scope
  // brings the old mask back.
  opcode_mask_merge(opset);
}
