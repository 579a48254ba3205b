// The bytecode loader: runs a stream of instructions that create values
// and ops, set their fields and link them through the object table.
//
// Every operand is checked before it is used: table indices must name a
// filled entry of the right sort that is still alive, kinds and op types
// must be in range, the current value or op must have the field being
// set, and string counts must be backed by data. A malformed stream dies
// with a message, after the loader has put back the program's entry
// points and freed its own buffers.
#include "ext/B/bytecode.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/op_registry.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"
#include "ext/B/b_objects.h"
#include "ext/B/bytecode_reader.h"
#include "regex/regexp.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

// Takes one instruction byte at a time in bytecode_run and hands it to bytecode_step, which reads
// the operands and changes the current value, the current op, the pending string or the object
// table. The stream thus drives a small register machine: one instruction creates or selects an
// object, later ones fill it, and table indices link it to others. Flags, trans tables and the pad
// may be set before the parts they depend on, so check_built tests them when the stream ends. A
// failure on the way passes through undo_failed_load before the die.
int32_t TN_bytecode_obj_max = -1;

namespace {

// The table holds void pointers, so the sort is kept beside each one; entry() compares it before a
// caller casts the pointer to a value or an op.
enum entry_sort : uint8_t { ENTRY_EMPTY, ENTRY_VALUE, ENTRY_OP };

struct table_entry {
  void* object;
  entry_sort sort;
};

// The loader's registers. The table keeps its entries from one load to
// the next and holds a count on each value in it, so that an entry never
// names a freed value; the current value and op start empty at each load.
struct loader_state {
  std::vector<table_entry> table;
  SV* value = nullptr;  // current value
  OP* op = nullptr;     // current op
  char* pending = nullptr;  // the loader's own copy; installs hand out copies
  // Length of the pending text without its NUL, while len is the size of the buffer. Both are 0
  // while pending is null, and cur stays below len otherwise.
  uint32_t cur = 0;
  uint32_t len = 0;
  // Scratch space of the size that the reader's name() may fill: 255 bytes of text and the NUL.
  char name[256];
  // What this load touched, checked when it ends.
  std::unordered_set<SV*> touched;
  std::unordered_set<OP*> built_ops;
  // The record kind each op was built with: a field is set only on a
  // record that has it.
  std::unordered_map<OP*, uint8_t> op_kinds;
  // Ops whose text field holds a table made by op_set_trans_table.
  std::unordered_set<OP*> trans_tables;
  // The pad the stream names, made current when the load ends well.
  AV* new_pad = nullptr;
  // Entry points as they were before the load.
  OP* saved_start = nullptr;
  OP* saved_root = nullptr;
  SV** saved_pad = nullptr;
};

// The state is made on first use and kept for the rest of the process, so the table, op_kinds and
// trans_tables outlive a single load. A later load can therefore select an op built by an earlier
// one and still know its record kind.
loader_state& st() {
  static auto* state = new loader_state();
  return *state;
}

// The lengths go to zero together with the pointer, because instructions 18, 60 and 65 read cur
// without asking whether there is a buffer.
void release_pending() {
  loader_state& s = st();
  guarded_free(s.pending);
  s.pending = nullptr;
  s.cur = 0;
  s.len = 0;
}

// Puts back the program's entry points and frees the loader's buffer
// before a die.
void undo_failed_load() {
  // Instructions 116 and 117 write the entry points at once, so the copies taken at the start of
  // bytecode_run are what brings the old ones back. The table, op_kinds and trans_tables are left
  // alone, since entries stored so far can still be named by the next load.
  loader_state& s = st();
  TN_main_first_op = s.saved_start;
  TN_main_root_op = s.saved_root;
  TN_pad_slots = s.saved_pad;
  release_pending();
  s.touched.clear();
  s.built_ops.clear();
  s.op = nullptr;
  s.new_pad = nullptr;
}

// The undo has to come first because fatal_error does not come back. The reader's errors arrive
// here too, through the function pointer set in bytecode_run.
[[noreturn]] void fail(const char* what) {
  undo_failed_load();
  fatal_error("Malformed bytecode stream: %s", what);
}

[[noreturn]] void fail_at(const char* what, uint32_t n) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s (%u)", what, n);
  fail(buf);
}

// An index the table skipped while growing fails like one past its end, because its sort is still
// ENTRY_EMPTY. The returned pointer itself may be null: a null value stored by instruction 3
// counts as a filled entry.
void* entry(uint32_t index, entry_sort sort) {
  loader_state& s = st();
  if (index >= s.table.size() || s.table[index].sort == ENTRY_EMPTY)
    fail_at("object table index out of range", index);
  const table_entry& e = s.table[index];
  if (e.sort != sort)
    fail_at(sort == ENTRY_VALUE ? "object table entry is not a value" : "object table entry is not an op", index);
  return e.object;
}

SV* value_entry(uint32_t index) {
  auto* sv = static_cast<SV*>(entry(index, ENTRY_VALUE));
  // Entry 0 of the special table records as a null value.
  if (sv && !b_live_value(sv)) fail_at("object table entry is a freed value", index);
  return sv;
}

// The table takes no count on an op, so an op freed since it was stored has to be caught here; a
// size of 0 from the registry means the op is no longer known.
OP* op_entry(uint32_t index) {
  auto* op = static_cast<OP*>(entry(index, ENTRY_OP));
  if (op && !op_registry_size(op)) fail_at("object table entry is a freed op", index);
  return op;
}

// The cast itself checks nothing beyond the sort; a caller that needs a certain kind compares
// sv_kind afterwards, as instructions 36, 38 and 40 do.
template <class T>
T* value_as(uint32_t index) { return static_cast<T*>(value_entry(index)); }

// The highest index accepted is 16777215, which bounds how far a single operand can make the table
// grow. The sort is written after bytecode_table_store, because that call may first have to create
// the entry.
void store(void* object, uint32_t index, entry_sort sort) {
  if (index > static_cast<uint32_t>(INT32_MAX) - 1 || index >= (1u << 24))
    fail_at("object table index too large", index);
  bytecode_table_store(object, index);
  st().table[index].sort = sort;
}

// The current value, checked to be alive and changeable.
SV* cur_value() {
  // Adding the value to touched is what brings it before check_built. Code that makes or changes a
  // value without coming through here must add it itself, as instruction 6 does.
  SV* sv = st().value;
  if (!sv) fail("no current value");
  if (!b_live_value(sv)) fail("the current value was freed");
  if (sv_is_immortal(sv)) fail("an immortal value cannot be changed");
  st().touched.insert(sv);
  return sv;
}

// The kind has to be tested before an accessor such as sv_lv or sv_io is applied to the result,
// since the body is then used as that kind's record.
SV* cur_kind(bool ok_for(uint32_t), const char* what) {
  SV* sv = cur_value();
  if (!ok_for(sv_kind(sv))) fail(what);
  return sv;
}

// These tests lean on the numeric order of the SVt_ kinds: from SVt_PVIV upward a kind counts as
// having an integer slot, apart from arrays and hashes. Inserting or moving a kind in that order
// changes the answers here.
bool has_iv(uint32_t k) { return k == SVt_IV || (k >= SVt_PVIV && k != SVt_PVAV && k != SVt_PVHV); }
bool has_nv(uint32_t k) { return k == SVt_NV || k >= SVt_PVNV; }
bool has_pv(uint32_t k) { return k >= SVt_PV && k != SVt_PVAV && k != SVt_PVHV; }
bool has_mg(uint32_t k) { return k >= SVt_PVMG; }
bool is_lv(uint32_t k) { return k == SVt_PVLV; }
bool is_bm(uint32_t k) { return k == SVt_PVBM; }
bool is_fm(uint32_t k) { return k == SVt_PVFM; }
bool is_io(uint32_t k) { return k == SVt_PVIO; }
// A format passes as a code value too, so instructions 44 to 52 work on both; is_fm is the
// narrower test.
bool is_cv(uint32_t k) { return k == SVt_PVCV || k == SVt_PVFM; }
bool is_av(uint32_t k) { return k == SVt_PVAV; }
bool is_hv(uint32_t k) { return k == SVt_PVHV; }
bool is_gv(uint32_t k) { return k == SVt_PVGV; }

// A table value linked into a field: the field holds a count of its own,
// so that a stream cannot free a value that other fields still name.
template <class T>
T* hold(T* v) {
  if (v) ++v->REFCNT;
  return v;
}

// A count the stream sets (or adds to, with add): it may raise a count,
// never lower it (values in use would be freed under their holders) nor
// wrap it.
void stream_count(uint32_t& count, uint32_t u, bool add) {
  // With a count of 3, setting 1 leaves 3, setting 5 gives 5 and adding 2 gives 5. The sum is made
  // in 64 bits so that a large addend meets the limit test instead of wrapping to a small number.
  const uint64_t wanted = add ? uint64_t{count} + u : u;
  if (wanted > static_cast<uint64_t>(INT32_MAX)) fail("reference count too large");
  if (wanted > count) count = static_cast<uint32_t>(wanted);
}

// Frees the string buffer a value owns (not a reference in its slot).
void drop_string_buffer(SV* sv) {
  // With an offset start the string pointer lies past the beginning of its allocation, so the
  // offset must be undone before the pointer can be freed. A length of 0 marks text the value does
  // not own, which is dropped without a free.
  if (sv->FLAGS & OOK) sv_undo_offset(sv);
  if (sv_PV(sv) && !(sv->FLAGS & ROK) && sv_LEN(sv) > 0) guarded_free(sv_PV(sv));
  sv_PV(sv) = nullptr;
}

// A table value given for a field that holds one kind (or null).
void need_kind(SV* v, bool ok_for(uint32_t), const char* what) {
  // Null passes, so a stream can clear such a field by naming an entry that holds a null value.
  if (v && !ok_for(sv_kind(v))) fail(what);
}

// The current value, for a store into its integer slot: a string with an
// offset start keeps the offset there, so the offset is undone first.
SV* cur_integer_slot() {
  SV* sv = cur_kind(has_iv, "the current value has no integer slot");
  if (sv->FLAGS & OOK) sv_undo_offset(sv);
  return sv;
}

// The record may be shared with other globs after instruction 80, so a change made through this
// pointer shows in those globs as well.
GP* cur_gp() {
  SV* sv = cur_kind(is_gv, "the current value is not a glob");
  GP* gp = sv_gv(sv)->GP;
  if (!gp) fail("the current glob has no glob record");
  return gp;
}

// This is the first record of the value's chain, so instructions 62 to 65 edit that one; records
// behind it on MOREMAGIC are not reached from here.
magic_record* cur_magic() {
  SV* sv = cur_kind(has_mg, "the current value has no magic");
  magic_record* mg = sv_MAGIC(sv);
  if (!mg) fail("the current value has no magic record");
  return mg;
}

// An op selected by instruction 2 joins built_ops just like a new one, so check_built also looks
// at ops from an earlier load that this one changes.
OP* cur_op() {
  OP* op = st().op;
  if (!op) fail("no current op (create or select one first)");
  if (!op_registry_size(op)) fail("the current op was freed");
  st().built_ops.insert(op);
  return op;
}

// A copy of the pending buffer for a record to own (null when none).
char* pending_copy() {
  // Copies len bytes rather than cur, so the copy keeps the NUL at the end of the buffer even
  // after instruction 11 has shortened cur, and its size agrees with the length stored beside it.
  // The caller owns the copy.
  loader_state& s = st();
  if (!s.pending) return nullptr;
  char* copy = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(s.len)));
  std::memcpy(copy, s.pending, s.len);
  return copy;
}

// Ops built by the loader have room for the largest record, so that any
// type the stream gives them later fits.
size_t loader_op_size() {
  size_t size = 0;
  for (size_t s : TN_op_sizes) size = s > size ? s : size;
  return size;
}

// The kind decides which fields the stream may set, not how much is allocated. The record starts
// zeroed, with null links, and carries the OP_null handler so that it has one even before
// instruction 86 gives it a type.
OP* new_op(uint8_t kind) {
  if (kind > OPC_COP) fail_at("op record kind out of range", kind);
  const size_t size = loader_op_size();
  OP* op = static_cast<OP*>(guarded_malloc(static_cast<ptrdiff_t>(size)));
  std::memset(op, 0, size);
  op->ppaddr = TN_op_handlers[OP_null];
  op_registry_add(op, size);
  st().built_ops.insert(op);
  st().op_kinds[op] = kind;
  return op;
}

// The record kinds that have the op field an instruction sets (bit per
// kind); all kinds for the fields every op has, 0 for no op field.
uint32_t op_field_kinds(uint8_t insn) {
  // Builds the mask from record kind numbers: kinds 1 and 3, for example, give 2 + 8 = 10.
  auto bits = [](std::initializer_list<int> kinds) {
    uint32_t m = 0;
    for (int k : kinds) m |= 1u << k;
    return m;
  };
  switch (insn) {
    // The mask has bits 0 to 11 set, so a record kind numbered 12 or higher would be refused for
    // these common fields until it is widened.
    case 82: case 83: case 85: case 86: case 87: case 88: case 89: return 0xfff;
    // The kinds listed must have the field where the cast in bytecode_step looks for it:
    // instruction 90 writes through UNOP and 91 through BINOP, whatever the record's own kind is.
    case 90: return bits({OPC_UNOP, OPC_BINOP, OPC_LOGOP, OPC_CONDOP, OPC_LISTOP, OPC_PMOP, OPC_LOOP});
    case 91: return bits({OPC_BINOP, OPC_LISTOP, OPC_PMOP, OPC_LOOP});
    case 92: return bits({OPC_LOGOP});
    case 93: case 94: return bits({OPC_CONDOP});
    case 95: return bits({OPC_LISTOP, OPC_PMOP, OPC_LOOP});
    case 103: return bits({OPC_SVOP});
    case 104: return bits({OPC_GVOP});
    case 105: case 106: return bits({OPC_PVOP});
    case 107: case 108: case 109: return bits({OPC_LOOP});
    default:
      if (insn >= 96 && insn <= 102) return bits({OPC_PMOP});
      if (insn >= 110 && insn <= 115) return bits({OPC_COP});
      return 0;
  }
}

// The current op, checked to have the field the instruction sets.
void check_op_field(uint8_t insn) {
  // Instructions that set no op field get 0 and pass without a current op. For the others this
  // runs before their operands are read, and an op with no note in op_kinds is refused because its
  // fields are unknown.
  const uint32_t kinds = op_field_kinds(insn);
  if (!kinds) return;
  OP* op = cur_op();
  const auto it = st().op_kinds.find(op);
  if (it == st().op_kinds.end() || !(kinds & (1u << it->second)))
    fail_at("the current op's record has no such field", insn);
}

// Checks what this load made before it counts as loaded: flags that
// claim a form the body does not hold, and tables of the wrong size.
void check_built() {
  loader_state& s = st();
  // These tests wait for the end because a stream may set a flag first and supply the string,
  // referent or magic it speaks of later. Values freed in the meantime are skipped.
  for (SV* sv : s.touched) {
    if (!b_live_value(sv)) continue;
    const uint32_t k = sv_kind(sv);
    // ROK beside POK is refused because the slot then holds a reference, not text.
    if ((sv->FLAGS & POK) && (!has_pv(k) || !sv_PV(sv) || (sv->FLAGS & ROK)))
      fail("a value is flagged as a string without a string buffer");
    if ((sv->FLAGS & ROK) && (k < SVt_RV || k == SVt_PVAV || k == SVt_PVHV || !b_live_value(sv_RV(sv))))
      fail("a value is flagged as a reference without a live referent");
    if ((sv->FLAGS & IOK) && !has_iv(k)) fail("a value is flagged as an integer without an integer slot");
    if ((sv->FLAGS & NOK) && !has_nv(k)) fail("a value is flagged as a number without a number slot");
    if ((sv->FLAGS & (GMG | SMG | RMG)) && (!has_mg(k) || !sv_MAGIC(sv)))
      fail("a value is flagged as magical without a magic record");
    // The whole chain is walked, not just the first record. strchr also finds the NUL that ends
    // its string, so the separate test of TYPE keeps a record of type 0 from being taken for a
    // tie.
    if (has_mg(k))
      for (magic_record* mg = sv_MAGIC(sv); mg; mg = mg->MOREMAGIC)
        if (std::strchr("Ppq", mg->TYPE) && mg->TYPE && !mg->OBJ) fail("a tie record has no object");
  }
  for (OP* op : s.built_ops) {
    if (!op_registry_size(op)) continue;
    // Membership in trans_tables shows that pv holds the 512 bytes written by instruction 106; a
    // string installed by instruction 105 may be shorter than such a table. A trans op whose pv is
    // null passes.
    if (op->type == OP_trans && static_cast<PVOP*>(op)->pv && !s.trans_tables.count(op))
      fail("a trans op does not hold a translation table");
  }
  if (AV* pad = s.new_pad) {
    // The code running now goes on with this pad: it must be a live
    // array with a value in every slot the current pad has.
    if (!b_live_value(pad) || sv_kind(pad) != SVt_PVAV) fail("the pad was freed");
    const av_body* b = sv_av(pad);
    // If the current pad has a FILL of 6, the new one needs a FILL of at least 6 and live values
    // in slots 1 to 6. Slot 0 is not looked at, and without a current pad no slot is required.
    const int32_t need = TN_current_pad ? sv_av(TN_current_pad)->FILL : 0;
    if (b->FILL < need || !b->ARRAY) fail("the pad has fewer slots than the current one");
    for (int32_t i = 1; i <= need; ++i)
      if (!b->ARRAY[i] || !b_live_value(b->ARRAY[i])) fail("the pad has an empty slot");
    // The pad and the pointer to its slots must change together, and do so after the last test, so
    // a refused pad leaves the running one in place.
    TN_current_pad = pad;
    TN_pad_slots = b->ARRAY;
    s.new_pad = nullptr;
  }
  s.touched.clear();
  s.built_ops.clear();
}


// Takes over text and frees what the field held before. The op also loses its mark in
// trans_tables, since the new content may be an ordinary string; instruction 106 sets the mark
// again after this call.
void set_pv_field(OP* op, char* text) {
  auto* pv = static_cast<PVOP*>(op);
  guarded_free(pv->pv);
  pv->pv = text;
  st().trans_tables.erase(op);
}

void bytecode_step(uint8_t insn, bytecode_reader& r) {
  loader_state& s = st();
  check_op_field(insn);
  switch (insn) {
    case 1: s.value = value_entry(r.u32()); break;
    case 2: s.op = op_entry(r.u32()); break;
    case 3: {
      const uint32_t i = r.u32();
      // The entry gets its own count. A null current value is stored as well, which gives the
      // stream an entry it can name to clear a link.
      store(hold(s.value), i, ENTRY_VALUE);
      break;
    }
    case 4: {
      const uint32_t i = r.u32();
      store(cur_op(), i, ENTRY_OP);
      break;
    }
    case 5: {
      const uint8_t u = r.u8();
      if (u > 3) fail_at("special value index out of range", u);
      s.value = b_special_table[u];
      break;
    }
    case 6: {
      const uint8_t u = r.u8();
      if (u > SVt_PVIO) fail_at("value kind out of range", u);
      SV* sv = sv_create(0);
      if (u > 0) sv_raise_type(sv, u);
      s.value = sv;
      s.touched.insert(sv);
      break;
    }
    case 7: s.op = new_op(r.u8()); break;
    case 8: {
      const uint8_t u = r.u8();
      // Fetched before new_op replaces the current op. Repeating this instruction builds a chain:
      // after A, creating B and then C gives A.next = B and B.next = C.
      OP* before = cur_op();
      s.op = new_op(u);
      before->next = s.op;
      break;
    }
    case 9: {
      const uint32_t n = r.u32();
      // Read into a local first, so that a failure inside counted still finds the old pending
      // buffer whole for undo_failed_load to free. The count includes the NUL: 6 for a five-letter
      // word gives cur 5 and len 6.
      char* buf = r.counted(n);
      release_pending();
      s.pending = buf;
      s.cur = n ? n - 1 : 0;
      s.len = n;
      break;
    }
    case 10: break;
    case 11: {
      const uint32_t u = r.u32();
      // The text must leave room for the NUL: with len 6, a length of 5 is accepted and 6 is
      // refused. Without a buffer the sole length allowed is 0.
      if (s.pending ? u >= s.len : u != 0) fail_at("string length beyond its buffer", u);
      s.cur = u;
      break;
    }
    case 12: release_pending(); break;
    case 13: {
      const uint8_t u = r.u8();
      if (u > SVt_PVIO) fail_at("value kind out of range", u);
      SV* sv = cur_value();
      // A kind is raised but not lowered; an equal or lower request leaves the value as it is.
      if (sv_kind(sv) < u) sv_raise_type(sv, u);
      break;
    }
    case 14: case 15: {
      const uint32_t u = r.u32();
      stream_count(cur_value()->REFCNT, u, insn == 15);
      break;
    }
    case 16: {
      const uint32_t u = r.u32();
      SV* sv = cur_value();
      // The kind is part of the flag word, and this instruction replaces the whole word. Other
      // kind bits would make later accessors use the body as the wrong record, so a change of kind
      // has to go through instruction 13.
      if ((u & SV_KIND_MASK) != sv_kind(sv)) fail_at("flags give a value a kind its body does not have", u & SV_KIND_MASK);
      // The stream's strings are whole buffers: never a start cut off an
      // allocation (the offset would come from the integer slot).
      if ((u & OOK) && !(sv->FLAGS & OOK)) fail("a value is flagged as an offset string");
      sv->FLAGS = u;
      break;
    }
    case 17: {
      SV* target = value_entry(r.u32());
      SV* sv = cur_value();
      if (sv_kind(sv) < SVt_RV || sv_kind(sv) == SVt_PVAV || sv_kind(sv) == SVt_PVHV)
        fail("the current value cannot hold a reference");
      if (sv_kind(sv) >= SVt_PV) {
        // The slot now holds a reference, which a later string must not
        // free as a buffer.
        drop_string_buffer(sv);
        sv_CUR(sv) = 0;
        sv_LEN(sv) = 0;
      }
      sv_RV(sv) = hold(target);
      break;
    }
    case 18: {
      SV* sv = cur_value();
      // Kinds below SVt_PV die with a message of their own instead of through fail, so the undo
      // has to be called by hand first.
      if (sv_kind(sv) < SVt_PV) {
        undo_failed_load();
        fatal_error("Assertion failed: file \"%s\", line %d", "byterun", 166);
      }
      if (!has_pv(sv_kind(sv))) fail("the current value has no string field");
      drop_string_buffer(sv);
      // The value receives its own copy, so the pending buffer stays available and several
      // instructions in a row can install the same text.
      sv_PV(sv) = pending_copy();
      sv_CUR(sv) = static_cast<int32_t>(s.cur);
      sv_LEN(sv) = static_cast<int32_t>(s.len);
      break;
    }
    case 19: {
      const int32_t i = r.i32();
      sv_IV(cur_integer_slot()) = i;
      break;
    }
    case 20: {
      const uint32_t high = r.u32();
      const uint32_t low = r.u32();
      SV* sv = cur_integer_slot();
      // The two words form one 64-bit number, which fits if the high word merely repeats the sign
      // of the low one. High 0 with low 5 fits; high 1 with low 0 does not, and the slot gets 0
      // instead of the load failing.
      const bool fits = (high == 0 && low < 0x80000000u) || (high == 0xffffffffu && low >= 0x80000000u);
      sv_IV(sv) = fits ? static_cast<IV>(low) : 0;
      break;
    }
    case 21: {
      // The number travels as decimal text, so the stream does not depend on the floating-point
      // format of the machine that wrote it.
      r.name(s.name);
      sv_NV(cur_kind(has_nv, "the current value has no number slot")) = sv_decimal_atof(s.name);
      break;
    }
    case 22: sv_lv(cur_kind(is_lv, "the current value is not an lvalue"))->TARGOFF = r.u32(); break;
    case 23: sv_lv(cur_kind(is_lv, "the current value is not an lvalue"))->TARGLEN = r.i32(); break;
    case 24: {
      SV* target = value_entry(r.u32());
      sv_lv(cur_kind(is_lv, "the current value is not an lvalue"))->TARG = hold(target);
      break;
    }
    case 25: sv_lv(cur_kind(is_lv, "the current value is not an lvalue"))->TYPE = static_cast<char>(r.u8()); break;
    case 26: sv_bm(cur_kind(is_bm, "the current value is not a search string"))->USEFUL = r.i32(); break;
    case 27: sv_bm(cur_kind(is_bm, "the current value is not a search string"))->PREVIOUS = r.u16(); break;
    case 28: sv_bm(cur_kind(is_bm, "the current value is not a search string"))->RARE = r.u8(); break;
    case 29: sv_fm(cur_kind(is_fm, "the current value is not a format"))->LINES = r.i32(); break;
    case 30: sv_io(cur_kind(is_io, "the current value is not an I/O value"))->LINES = r.i32(); break;
    case 31: sv_io(cur_kind(is_io, "the current value is not an I/O value"))->PAGE = r.i32(); break;
    case 32: sv_io(cur_kind(is_io, "the current value is not an I/O value"))->PAGE_LEN = r.i32(); break;
    case 33: sv_io(cur_kind(is_io, "the current value is not an I/O value"))->LINES_LEFT = r.i32(); break;
    case 35: r.line(); break;
    case 34: case 37: case 39: {
      io_body* io = sv_io(cur_kind(is_io, "the current value is not an I/O value"));
      // A reference to the chosen name pointer lets one free-and-replace serve the three
      // instructions.
      char*& field = insn == 34 ? io->TOP_NAME : insn == 37 ? io->FMT_NAME : io->BOTTOM_NAME;
      guarded_free(field);
      field = pending_copy();
      break;
    }
    case 36: case 38: case 40: {
      GV* gv = value_as<GV>(r.u32());
      if (gv && sv_kind(gv) != SVt_PVGV) fail("the table entry is not a glob");
      io_body* io = sv_io(cur_kind(is_io, "the current value is not an I/O value"));
      (insn == 36 ? io->TOP_GV : insn == 38 ? io->FMT_GV : io->BOTTOM_GV) = hold(gv);
      break;
    }
    case 41: sv_io(cur_kind(is_io, "the current value is not an I/O value"))->SUBPROCESS = static_cast<int16_t>(r.u16()); break;
    case 42: sv_io(cur_kind(is_io, "the current value is not an I/O value"))->TYPE = static_cast<char>(r.u8()); break;
    case 43: sv_io(cur_kind(is_io, "the current value is not an I/O value"))->FLAGS = r.u8(); break;
    case 44: case 47: case 48: case 50: case 51: {
      SV* v = value_entry(r.u32());
      cv_body* cv = sv_cv(cur_kind(is_cv, "the current value is not a code value"));
      switch (insn) {
        case 44:
          need_kind(v, is_hv, "a code value's package must be a stash");
          cv->CVSTASH = static_cast<HV*>(hold(v));
          break;
        case 47:
          need_kind(v, is_gv, "a code value's glob must be a glob");
          cv->GV = static_cast<GV*>(hold(v));
          break;
        case 48:
          need_kind(v, is_gv, "a code value's file must be a glob");
          cv->FILEGV = static_cast<GV*>(hold(v));
          break;
        case 50:
          need_kind(v, is_av, "a pad list must be an array");
          // The field is typed as a pad_list pointer while an array goes in, hence the cast;
          // need_kind has to run before it because the cast hides the kind.
          cv->PADLIST = reinterpret_cast<pad_list*>(hold(v));
          break;
        default:
          need_kind(v, is_cv, "an outer sub must be a code value");
          cv->OUTSIDE = static_cast<CV*>(hold(v));
          break;
      }
      break;
    }
    case 45: case 46: {
      // No count is taken on the op, unlike for a value; its being alive is checked at the moment
      // of linking.
      OP* op = op_entry(r.u32());
      cv_body* cv = sv_cv(cur_kind(is_cv, "the current value is not a code value"));
      (insn == 45 ? cv->START : cv->ROOT) = op;
      break;
    }
    case 49: sv_cv(cur_kind(is_cv, "the current value is not a code value"))->DEPTH = r.i32(); break;
    case 52: sv_cv(cur_kind(is_cv, "the current value is not a code value"))->FLAGS = r.u8(); break;
    case 53: {
      const uint32_t u = r.u32();
      // The cap of 16777215 keeps a four-byte operand from demanding a huge allocation.
      if (u >= (1u << 24)) fail_at("array size too large", u);
      av_grow_to(static_cast<AV*>(cur_kind(is_av, "the current value is not an array")), static_cast<int32_t>(u));
      break;
    }
    case 54: {
      SV* v = value_entry(r.u32());
      SV* av = cur_kind(is_av, "the current value is not an array");
      if (av->FLAGS & RMG) fail("cannot append to a magical array");
      av_append(static_cast<AV*>(av), hold(v));
      break;
    }
    case 55: {
      const auto u = static_cast<int32_t>(r.u32());
      av_body* av = sv_av(cur_kind(is_av, "the current value is not an array"));
      // The operand is read as signed, so 0xffffffff means -1, an empty array. Raising the fill
      // from 1 to 4 nulls slots 2, 3 and 4, which may hold leftovers; the fill cannot pass MAX, so
      // storage has to be grown beforehand.
      if (u < -1 || u > av->MAX) fail_at("array fill beyond its storage", static_cast<uint32_t>(u));
      for (int32_t i = av->FILL + 1; i <= u; ++i) av->ARRAY[i] = nullptr;
      av->FILL = u;
      break;
    }
    case 56: {
      const auto u = static_cast<int32_t>(r.u32());
      SV* sv = cur_kind(is_av, "the current value is not an array");
      // MAX may not drop below FILL, or filled slots would lie outside the recorded storage. With
      // FILL 3 and MAX 10, a size of 2 is refused, 6 just lowers MAX, and 20 grows the storage
      // first.
      if (u < sv_av(sv)->FILL || u >= (1 << 24)) fail_at("array size out of range", static_cast<uint32_t>(u));
      if (u > sv_av(sv)->MAX) av_grow_to(static_cast<AV*>(sv), u);
      sv_av(sv)->MAX = u;
      break;
    }
    case 57: sv_av(cur_kind(is_av, "the current value is not an array"))->FLAGS = r.u8(); break;
    case 58: {
      const auto u = static_cast<int32_t>(r.u32());
      hv_body* hv = sv_hv(cur_kind(is_hv, "the current value is not a hash"));
      if (u < -1 || u > hv->MAX) fail_at("hash iterator beyond its buckets", static_cast<uint32_t>(u));
      hv->RITER = u;
      // The entry pointer belonged to the former iterator position, so it is cleared when the
      // bucket number changes.
      hv->EITER = nullptr;
      break;
    }
    case 59: {
      hv_body* hv = sv_hv(cur_kind(is_hv, "the current value is not a hash"));
      guarded_free(hv->NAME);
      hv->NAME = pending_copy();
      break;
    }
    case 60: {
      SV* v = value_entry(r.u32());
      HV* hv = static_cast<HV*>(cur_kind(is_hv, "the current value is not a hash"));
      if (hv->FLAGS & RMG) fail("cannot store into a magical hash");
      if (!v) fail("a hash element needs a value");
      if (sv_hv(hv)->NAME && sv_kind(v) != SVt_PVGV) fail("a package stash holds only globs");
      // The key is the first cur bytes of the pending string, so its NUL is not part of it. The
      // hash gets a count of its own on the value.
      hv_store_bytes(hv, s.pending ? s.pending : "", static_cast<int32_t>(s.cur), hold(v), 0);
      break;
    }
    case 61: {
      const uint8_t u = r.u8();
      sv_attach_magic(cur_kind(has_mg, "the current value cannot carry magic"), nullptr, u, nullptr, 0);
      break;
    }
    case 62: {
      SV* v = value_entry(r.u32());
      cur_magic()->OBJ = hold(v);
      break;
    }
    case 63: cur_magic()->PRIVATE = r.u16(); break;
    case 64: cur_magic()->FLAGS = r.u8(); break;
    case 65: {
      magic_record* mg = cur_magic();
      if (mg->PTR && mg->LEN > 0) guarded_free(mg->PTR);  // only a counted string is owned
      mg->PTR = pending_copy();
      mg->LEN = static_cast<int32_t>(s.cur);
      break;
    }
    case 66: {
      SV* v = value_entry(r.u32());
      if (v && sv_kind(v) != SVt_PVHV) fail("a blessing needs a package stash");
      sv_STASH(cur_kind(has_mg, "the current value cannot be blessed")) = static_cast<HV*>(hold(v));
      break;
    }
    case 67: {
      r.name(s.name);
      s.value = gv_lookup(s.name, LOOKUP_ADD, SVt_PV);
      break;
    }
    case 68: {
      r.name(s.name);
      s.value = gv_stash_by_name(s.name, true);
      break;
    }
    case 69: case 72: case 73: case 74: case 75: case 76: case 77: {
      SV* v = value_entry(r.u32());
      GP* gp = cur_gp();
      switch (insn) {
        case 69:
          // Arrays, hashes, code values and I/O values have glob fields of their own and are
          // refused here; other kinds, globs among them, are accepted.
          if (v && (is_av(sv_kind(v)) || is_hv(sv_kind(v)) || is_cv(sv_kind(v)) || is_io(sv_kind(v))))
            fail("a glob's scalar must be a scalar");
          gp->SV = hold(v);
          break;
        case 72:
          need_kind(v, is_av, "a glob's array must be an array");
          gp->AV = static_cast<AV*>(hold(v));
          break;
        case 73:
          need_kind(v, is_hv, "a glob's hash must be a hash");
          gp->HV = static_cast<HV*>(hold(v));
          break;
        case 74:
          need_kind(v, is_cv, "a glob's sub must be a code value");
          gp->CV = static_cast<CV*>(hold(v));
          break;
        case 75:
          need_kind(v, is_gv, "a glob's file must be a glob");
          gp->FILEGV = static_cast<GV*>(hold(v));
          break;
        case 76:
          need_kind(v, is_io, "a glob's handle must be an I/O value");
          gp->IO = static_cast<IO*>(hold(v));
          break;
        default:
          need_kind(v, is_fm, "a glob's format must be a format");
          gp->FORM = static_cast<CV*>(hold(v));
          break;
      }
      break;
    }
    case 70: case 71: {
      const uint32_t u = r.u32();
      stream_count(cur_gp()->REFCNT, u, insn == 71);
      break;
    }
    case 78: cur_gp()->CVGEN = r.u32(); break;
    case 79: cur_gp()->LINE = r.u16(); break;
    case 80: {
      SV* other = value_entry(r.u32());
      if (!other || sv_kind(other) != SVt_PVGV || !sv_gv(other)->GP) fail("the table entry is not a glob with a glob record");
      SV* gv = cur_kind(is_gv, "the current value is not a glob");
      // Two globs that already share a record need no change. Otherwise the shared record's count
      // is raised before the old record is released, so that whatever the release frees cannot
      // take the shared record with it.
      if (gv == other || sv_gv(gv)->GP == sv_gv(other)->GP) break;
      GP* shared = sv_gv(other)->GP;
      ++shared->REFCNT;
      gp_release(static_cast<GV*>(gv));
      sv_gv(gv)->GP = shared;
      break;
    }
    case 81: sv_gv(cur_kind(is_gv, "the current value is not a glob"))->FLAGS = r.u8(); break;
    case 82: case 83: case 90: case 91: case 92: case 93: case 94: case 96: case 98: case 99:
    case 107: case 108: case 109: {
      OP* target = op_entry(r.u32());
      OP* op = cur_op();
      switch (insn) {
        case 82: op->next = target; break;
        case 83: op->sibling = target; break;
        case 90: static_cast<UNOP*>(op)->first = target; break;
        case 91: static_cast<BINOP*>(op)->last = target; break;
        case 92: static_cast<LOGOP*>(op)->other = target; break;
        case 93: static_cast<CONDOP*>(op)->trueop = target; break;
        case 94: static_cast<CONDOP*>(op)->falseop = target; break;
        case 96: static_cast<PMOP*>(op)->pmreplroot = target; break;
        case 98: static_cast<PMOP*>(op)->pmreplstart = target; break;
        case 99: static_cast<PMOP*>(op)->pmnext = static_cast<PMOP*>(target); break;
        case 107: static_cast<LOOP*>(op)->redoop = target; break;
        case 108: static_cast<LOOP*>(op)->nextop = target; break;
        default: static_cast<LOOP*>(op)->lastop = target; break;
      }
      break;
    }
    case 84:
      r.name(s.name);
      undo_failed_load();
      fatal_error("op_ppaddr not yet implemented");
    case 85: cur_op()->targ = r.u32(); break;
    case 86: {
      const uint16_t u = r.u16();
      if (u >= TN_OP_COUNT) fail_at("op type out of range", u);
      OP* op = cur_op();
      op->type = u;
      // OP_mapstart keeps its own type but runs the handler of OP_grepstart, so the table is not
      // indexed by the type alone.
      op->ppaddr = TN_op_handlers[u == OP_mapstart ? static_cast<uint16_t>(OP_grepstart) : u];
      break;
    }
    case 87: cur_op()->seq = r.u16(); break;
    case 88: cur_op()->flags = r.u8(); break;
    case 89: cur_op()->private_ = r.u8(); break;
    case 95: static_cast<LISTOP*>(cur_op())->children = r.u32(); break;
    case 97: {
      SV* gv = value_entry(r.u32());
      if (gv && sv_kind(gv) != SVt_PVGV) fail("the table entry is not a glob");
      // This is the same field that instruction 96 fills with an op. Here it holds a counted glob
      // behind a cast, and the pointer alone does not tell the two apart.
      static_cast<PMOP*>(cur_op())->pmreplroot = reinterpret_cast<OP*>(hold(gv));
      break;
    }
    case 100: {
      auto* pm = static_cast<PMOP*>(cur_op());
      // The former pattern is freed and the field cleared before compiling, so without a pending
      // string the op is left with no pattern. The text handed over ends at cur, before the NUL.
      if (pm->pmrx) regfree(pm->pmrx);
      pm->pmrx = nullptr;
      if (s.pending) pm->pmrx = TN_regex_compile_hook(s.pending, s.pending + s.cur, pm);
      break;
    }
    case 101: static_cast<PMOP*>(cur_op())->pmflags = r.u16(); break;
    case 102: static_cast<PMOP*>(cur_op())->pmpermflags = r.u16(); break;
    case 103: case 104: case 111: case 112: {
      SV* v = value_entry(r.u32());
      OP* op = cur_op();
      switch (insn) {
        // The op holds its own count on the value, so the value outlives a table entry that is
        // later overwritten.
        case 103: static_cast<SVOP*>(op)->sv = hold(v); break;
        case 104:
          if (v && sv_kind(v) != SVt_PVGV) fail("the table entry is not a glob");
          static_cast<GVOP*>(op)->gv = static_cast<GV*>(hold(v));
          break;
        case 111:
          if (v && sv_kind(v) != SVt_PVHV) fail("the table entry is not a package stash");
          static_cast<COP*>(op)->stash = static_cast<HV*>(hold(v));
          break;
        default:
          if (v && sv_kind(v) != SVt_PVGV) fail("the table entry is not a glob");
          static_cast<COP*>(op)->filegv = static_cast<GV*>(hold(v));
          break;
      }
      break;
    }
    case 105: set_pv_field(cur_op(), pending_copy()); break;
    case 106: {
      unsigned char raw[512];
      // The 512 bytes are read before the table is allocated, so a stream that ends early leaves
      // no half-filled table behind.
      r.exact(raw, sizeof raw);
      OP* op = cur_op();
      auto* table = static_cast<char*>(guarded_malloc(512));
      for (int i = 0; i < 256; ++i) {
        // The stream's big-endian pairs become native 16-bit numbers: bytes 1 and 2 give 258, and
        // 0xff 0xff gives -1.
        const auto entry16 = static_cast<int16_t>((raw[2 * i] << 8) | raw[2 * i + 1]);
        std::memcpy(table + 2 * i, &entry16, sizeof entry16);
      }
      set_pv_field(op, table);
      // Must follow set_pv_field, which erases the mark.
      s.trans_tables.insert(op);
      break;
    }
    case 110: {
      COP* cop = static_cast<COP*>(cur_op());
      guarded_free(cop->label);
      cop->label = pending_copy();
      break;
    }
    case 113: static_cast<COP*>(cur_op())->cop_seq = r.u32(); break;
    case 114: static_cast<COP*>(cur_op())->arybase = r.i32(); break;
    case 115: static_cast<COP*>(cur_op())->line = r.u16(); break;
    case 116: TN_main_first_op = op_entry(r.u32()); break;
    case 117: TN_main_root_op = op_entry(r.u32()); break;
    case 118: {
      SV* av = value_entry(r.u32());
      if (!av || sv_kind(av) != SVt_PVAV) fail("a pad must be an array");
      // The pad is noted here but not made current: later instructions may still fill its slots,
      // and check_built tests it once they have run.
      s.new_pad = hold(static_cast<AV*>(av));
      break;
    }
    // Instructions 1 to 118 have their cases above, and bytecode_run deals with 0 and larger
    // numbers itself.
    default: break;
  }
}

}  // namespace

// Storing at index 7 in a table of 3 entries makes it 8 long, leaves 3 to 6 empty and sets
// TN_bytecode_obj_max to 7. The sort is not set here, so an entry created by this call alone still
// counts as empty for the loader's instructions until store() marks it.
void* bytecode_table_store(void* object, uint32_t index) {
  loader_state& s = st();
  if (static_cast<int64_t>(index) > TN_bytecode_obj_max) {
    s.table.resize(static_cast<size_t>(index) + 1, table_entry{nullptr, ENTRY_EMPTY});
    TN_bytecode_obj_max = static_cast<int32_t>(index);
  }
  s.table[index].object = object;
  return object;
}

// Gives the pointer without looking at its sort or whether it is alive. Null can also mean a
// stored null value, not just a missing entry.
void* bytecode_table_at(uint32_t index) {
  loader_state& s = st();
  return index < s.table.size() ? s.table[index].object : nullptr;
}

// Clears what belongs to one load but keeps the table, op_kinds and trans_tables, so a stream can
// build on an earlier one. The registers are shared static state, so a second run must not start
// while one is under way.
int bytecode_run(FILE* in) {
  loader_state& s = st();
  s.op = nullptr;
  s.value = nullptr;
  s.touched.clear();
  s.built_ops.clear();
  // These copies must be taken before the first instruction runs, since undo_failed_load puts them
  // back whatever the stream has changed.
  s.saved_start = TN_main_first_op;
  s.saved_root = TN_main_root_op;
  s.saved_pad = TN_pad_slots;
  s.new_pad = nullptr;
  // A lambda without captures converts to the plain function pointer the reader needs; fail finds
  // the loader's state through st().
  bytecode_reader r{in, [](const char* what) { fail(what); }};
  for (;;) {
    const int c = std::getc(in);
    // Reaching the end between two instructions is a normal finish, so the same checks run as for
    // instruction 0; an end inside an operand dies in the reader instead.
    if (c == EOF) {
      check_built();
      return -1;
    }
    if (c == 0) {
      check_built();
      return 0;
    }
    if (c > BYTECODE_LAST_INSTRUCTION) {
      undo_failed_load();
      fatal_error("Illegal bytecode instruction %d\n", c);
    }
    bytecode_step(static_cast<uint8_t>(c), r);
  }
}

int bytecode_load_file(FILE* in) { return bytecode_run(in); }
