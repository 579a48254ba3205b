// B objects: class rules, wrapping records and checking addresses that
// come back from scripts.
#include "ext/B/b_objects.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "compiler/op_registry.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "core/messages.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Turns ops, values and magic records into blessed objects that hold their address, and turns such
// objects back into pointers. On the way out, the wrap functions choose a class from the record
// and store the address through b_set_object. On the way in, the b_arg_ functions read the address
// with b_object_address and die unless it is still a live record, because a script may keep an
// object longer than its record lasts. Magic records need extra state for this: the table in
// magic_owners links each one handed out to the value that carried it.
SV* b_special_table[4] = {nullptr, nullptr, nullptr, nullptr};
int32_t b_walk_debug = 0;

namespace {

// Indexed by the result of op_class_of, so the order must match its numbers. Entry 11 is a name
// that op_class_of does not return.
const char* const op_class_names[14] = {
    "B::NULL",  "B::OP",   "B::UNOP", "B::BINOP", "B::LOGOP", "B::CONDOP", "B::LISTOP",
    "B::PMOP",  "B::SVOP", "B::GVOP", "B::PVOP",  "B::CVOP",  "B::LOOP",   "B::COP",
};

// Indexed by the kind number of a value; b_value_class_name guards the upper bound of 16.
const char* const value_class_names[16] = {
    "B::NULL", "B::IV", "B::NV", "B::RV", "B::PV", "B::PVIV", "B::PVNV", "B::PVMG",
    "B::BM",   "B::PVLV", "B::AV", "B::HV", "B::CV", "B::GV", "B::FM", "B::IO",
};

// Magic records handed out, with the value whose chain held them: a
// record is used again only while that value still carries it.
std::unordered_map<const magic_record*, const SV*>& magic_owners() {
  // The table is allocated once and not deleted, so it outlasts the destruction of other statics
  // at exit.
  static auto* table = new std::unordered_map<const magic_record*, const SV*>();
  return *table;
}

SV* referent_of(SV* arg, const char* argname) {
  if (!(arg->FLAGS & ROK)) fatal_error("%s is not a reference", argname);
  return sv_RV(arg);
}

}  // namespace

int op_class_of(const OP* op) {
  if (!op) return 0;
  const op_class_code c = op_record_class(op);
  switch (c) {
    case OPC_OP: return 1;
    case OPC_UNOP: return 2;
    case OPC_BINOP: return 3;
    case OPC_LOGOP: return 4;
    case OPC_CONDOP: return 5;
    case OPC_LISTOP: return 6;
    case OPC_PMOP: return 7;
    case OPC_SVOP: return 8;
    case OPC_GVOP: return 9;
    case OPC_PVOP: return 10;
    case OPC_LOOP: return 12;
    case OPC_COP: return 13;
    // An unknown class only warns and is treated as a plain op, so a tree walk can go on.
    default:
      warn_message("can't determine class of operator %s, assuming BASEOP\n",
                   TN_op_name_strings[op->type]);
      return 1;
  }
}

const char* op_class_name(const OP* op) { return op_class_names[op_class_of(op)]; }

const char* b_value_class_name(uint32_t kind) {
  return kind < 16 ? value_class_names[kind] : "B::SV";
}

void b_store_address(SV* sv, const void* address) {
  const auto addr = reinterpret_cast<uintptr_t>(address);
  // For example, 0xFFFFFFFF is stored as an unsigned integer and 0x100000000 as the number
  // 4294967296.
  if (addr <= UINT32_MAX)
    sv_set_unsigned(sv, static_cast<UV>(addr));
  else
    sv_set_number(sv, static_cast<NV>(addr));
}

SV* b_set_object(SV* target, const char* class_name, const void* address) {
  // A target that is already a reference gives up its old referent before it is pointed at the new
  // one.
  if (target->FLAGS & ROK) sv_drop_ref(target);
  SV* value = sv_refer_to_new_value(target, class_name);
  b_store_address(value, address);
  return target;
}

bool b_live_value(const SV* sv) {
  return sv && (sv_is_immortal(sv) || sv_is_live_head(sv));
}

SV* sv_wrap_object(SV* target, SV* sv) {
  // This search comes before the live check because null, which is entry 0, would fail it. The
  // object then holds the index, not an address.
  for (int i = 0; i < 4; ++i) {
    if (sv == b_special_table[i]) {
      if (target->FLAGS & ROK) sv_drop_ref(target);
      SV* value = sv_refer_to_new_value(target, "B::SPECIAL");
      sv_set_integer(value, i);
      return target;
    }
  }
  if (!b_live_value(sv)) fatal_error("B: field does not hold a live value (0x%lx)", sv);
  return b_set_object(target, b_value_class_name(sv_kind(sv)), sv);
}

SV* magic_wrap_object(SV* target, magic_record* mg, SV* owner) {
  // A record handed out again takes the latest owner, which replaces a stale entry if its address
  // has been reused. A null record gets an object but no entry, so b_arg_magic later refuses it.
  if (mg) magic_owners()[mg] = owner;
  return b_set_object(target, "B::MAGIC", mg);
}

SV* op_wrap_object(SV* target, const OP* op) {
  // The registry is asked before op_class_name reads the record. A null op passes and becomes a
  // B::NULL object with address 0.
  if (op && !op_registry_size(op)) fatal_error("B: field does not hold a live op (0x%lx)", op);
  return b_set_object(target, op_class_name(op), op);
}

uintptr_t b_object_address(SV* referent) {
  // A referent that also carries NOK is read as a number below. Unusable contents give
  // UINTPTR_MAX, and the caller's live check has to deal with it.
  if ((referent->FLAGS & IOK) && !(referent->FLAGS & NOK)) {
    const IV iv = sv_IV(referent);
    return iv < 0 ? UINTPTR_MAX : static_cast<uintptr_t>(static_cast<UV>(iv));
  }
  const NV nv = sv_number_of(referent);
  // Written as !(nv >= 0) so that NaN fails too. The bound is 2 to the power 64, beyond which the
  // cast would be undefined; a fraction such as 4096.5 is also refused.
  if (!(nv >= 0) || nv >= 18446744073709551616.0 || std::floor(nv) != nv) return UINTPTR_MAX;
  return static_cast<uintptr_t>(nv);
}

OP* b_arg_op(SV* arg, const char* argname) {
  auto* op = reinterpret_cast<OP*>(b_object_address(referent_of(arg, argname)));
  if (!op_registry_size(op)) fatal_error("%s does not refer to a live op", argname);
  return op;
}

SV* b_arg_value(SV* arg, const char* argname) {
  auto* sv = reinterpret_cast<SV*>(b_object_address(referent_of(arg, argname)));
  if (!b_live_value(sv)) fatal_error("%s does not refer to a live value", argname);
  return sv;
}

magic_record* b_arg_magic(SV* arg, const char* argname) {
  auto* mg = reinterpret_cast<magic_record*>(b_object_address(referent_of(arg, argname)));
  auto& owners = magic_owners();
  auto it = owners.find(mg);
  bool live = false;
  if (it != owners.end()) {
    SV* owner = const_cast<SV*>(it->second);
    // The owner is checked first, since its chain can be read only if it is live and of a kind
    // that has magic. The given pointer is only compared, not followed, until it turns up in that
    // chain.
    if (b_live_value(owner) && sv_kind(owner) >= SVt_PVMG)
      for (magic_record* m = sv_MAGIC(owner); m && !live; m = m->MOREMAGIC) live = m == mg;
    // An entry that failed is dropped, so b_magic_owner then returns null for this record.
    if (!live) owners.erase(it);
  }
  if (!live) fatal_error("%s does not refer to a live magic record", argname);
  return mg;
}

SV* b_magic_owner(const magic_record* mg) {
  auto& owners = magic_owners();
  auto it = owners.find(mg);
  return it == owners.end() ? nullptr : const_cast<SV*>(it->second);
}

void b_require_op_bytes(const OP* op, size_t bytes, const char* field) {
  if (op_registry_size(op) < bytes)
    fatal_error("B: op of type %s has no %s field", TN_op_name_strings[op->type], field);
}

SV* b_new_object_temp() { return sv_new_temp(); }

void b_return_one(const xs_frame& f, SV* sv) {
  // With no arguments there is no slot for the result yet; otherwise the first argument's slot is
  // reused.
  if (f.items < 1) TN_argstack_top = argstack_room(TN_argstack_top, 1);
  xs_arg(f, 0) = sv;
  xs_return(f, 1);
}

SV* b_temp_integer(IV iv) { return sv_make_temp(sv_new_integer(iv)); }

SV* b_temp_bytes(const char* bytes, size_t len) {
  // Null bytes give a temporary with no text set, while a non-null pointer with length 0 gives an
  // empty string.
  if (!bytes) return sv_new_temp();
  SV* sv = sv_new_temp();
  sv_set_bytes(sv, bytes, len);
  return sv;
}

SV* b_temp_text(const char* text) {
  if (!text) return sv_new_temp();
  return b_temp_bytes(text, std::strlen(text));
}
