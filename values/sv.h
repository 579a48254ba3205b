// Value heads, body records, flags and the arena interface.
//
// Every value is a three-field head (`SV`) pointing at a body whose record
// depends on the kind in the low byte of FLAGS. Bodies of kinds from
// SVt_PVMG up begin with the pvmg_body fields, so PV, CUR, LEN, IV, NV, MAGIC
// and STASH sit at one offset in every kind that has them; the code reads
// fields through the widest record that holds them (built with
// -fno-strict-aliasing).
#pragma once

#include <cstddef>
#include <cstdint>

// Script-level scalar types: integers are 32-bit on every host.
using IV = int32_t;
using UV = uint32_t;
using NV = double;

struct magic_record;
struct regexp;
struct GP;
struct hash_entry;
struct OP;
struct PMOP;
struct pad_list;

struct SV {
  void* body;       // body record; next free head while free
  uint32_t REFCNT;  // reference count
  uint32_t FLAGS;   // low byte: value_kind; the rest: value_flags
};

// Aggregate and special kinds share the head; the distinct types document
// which kind a pointer is expected to hold.
struct AV : SV {};
struct HV : SV {};
struct CV : SV {};
struct GV : SV {};
struct IO : SV {};

enum value_kind : uint8_t {
  SVt_NULL = 0,
  SVt_IV = 1,
  SVt_NV = 2,
  SVt_RV = 3,
  SVt_PV = 4,
  SVt_PVIV = 5,
  SVt_PVNV = 6,
  SVt_PVMG = 7,
  SVt_PVBM = 8,
  SVt_PVLV = 9,
  SVt_PVAV = 10,
  SVt_PVHV = 11,
  SVt_PVCV = 12,
  SVt_PVGV = 13,
  SVt_PVFM = 14,
  SVt_PVIO = 15,
};
constexpr uint32_t SV_KIND_MASK = 0xff;
constexpr uint32_t SV_FREE_KIND = 0xff;  // kind byte of a free head

// value_flags: the bits of FLAGS above the kind byte.
constexpr uint32_t PADBUSY = 0x100;
constexpr uint32_t PADTMP = 0x200;
constexpr uint32_t PADMY = 0x400;
constexpr uint32_t TEMP = 0x800;
constexpr uint32_t OBJECT = 0x1000;
constexpr uint32_t GMG = 0x2000;
constexpr uint32_t SMG = 0x4000;
constexpr uint32_t RMG = 0x8000;
constexpr uint32_t IOK = 0x10000;
constexpr uint32_t NOK = 0x20000;
constexpr uint32_t POK = 0x40000;
constexpr uint32_t ROK = 0x80000;
constexpr uint32_t FAKE = 0x100000;
constexpr uint32_t OOK = 0x200000;
constexpr uint32_t LOWCOUNT = 0x400000;
constexpr uint32_t READONLY = 0x800000;
constexpr uint32_t pIOK = 0x1000000;
constexpr uint32_t pNOK = 0x2000000;
constexpr uint32_t pPOK = 0x4000000;
constexpr uint32_t SCREAM = 0x8000000;
constexpr uint32_t OVERLOAD = 0x10000000;
constexpr uint32_t SHAREKEYS = 0x20000000;  // hashes only
constexpr uint32_t LAZYDEL = 0x40000000;    // hashes only
constexpr uint32_t TAIL = 0x40000000;       // search strings only
constexpr uint32_t COMPILED = 0x80000000;   // search strings and formats

// Combinations tested throughout the value code.
constexpr uint32_t SV_DEFINED_BITS = IOK | NOK | POK | ROK | pIOK | pNOK | pPOK;
constexpr uint32_t SV_FORGET_BITS = IOK | NOK | POK | ROK | pIOK | pNOK | pPOK | OVERLOAD;
constexpr uint32_t SV_WRITE_GUARD_BITS = READONLY | ROK;
constexpr uint32_t SV_MAGICAL_BITS = GMG | SMG | RMG;
constexpr uint32_t SV_INT_PAIR = IOK | pIOK;
constexpr uint32_t SV_NUM_PAIR = NOK | pNOK;
constexpr uint32_t SV_STR_PAIR = POK | pPOK;

// cv_flags
constexpr uint16_t CV_CLONE = 0x1;
constexpr uint16_t CV_CLONED = 0x2;
constexpr uint16_t CV_ANON = 0x4;
constexpr uint16_t CV_UNIQUE = 0x10;
constexpr uint16_t CV_NODEBUG = 0x20;
constexpr uint16_t CV_ATTR_METHOD = 0x40;
constexpr uint16_t CV_ATTR_LOCKED = 0x80;

// io_flags
constexpr uint8_t IO_ARGV_HANDLE = 0x1;
constexpr uint8_t IO_ARGV_AT_START = 0x2;
constexpr uint8_t IO_AUTOFLUSH = 0x4;
constexpr uint8_t IO_TOP_DONE = 0x8;
constexpr uint8_t IO_UNTAINTED = 0x10;
// Not a handle: a source filter's data, whose DIRP holds the filter routine.
constexpr uint8_t IO_FILTER_DATA = 0x80;

// gv_flags
constexpr uint8_t GV_INTRO = 0x1;
constexpr uint8_t GV_MULTI = 0x2;
constexpr uint8_t GV_ASSUMECV = 0x4;
constexpr uint8_t GV_IMPORT_SV = 0x10;
constexpr uint8_t GV_IMPORT_AV = 0x20;
constexpr uint8_t GV_IMPORT_HV = 0x40;
constexpr uint8_t GV_IMPORT_CV = 0x80;

// av_flags
constexpr uint8_t AV_REAL = 0x1;
constexpr uint8_t AV_REIFY = 0x2;
constexpr uint8_t AV_REUSED = 0x4;

// Body records. Each extends the one before it field by field; the prefix
// macros keep them flat (standard layout) so offsetof is well defined.
#define TN_PV_FIELDS \
  char* PV;          \
  int32_t CUR;       \
  int32_t LEN
#define TN_PVIV_FIELDS \
  TN_PV_FIELDS;        \
  int32_t IV
#define TN_PVNV_FIELDS \
  TN_PVIV_FIELDS;      \
  double NV
#define TN_PVMG_FIELDS  \
  TN_PVNV_FIELDS;       \
  magic_record* MAGIC;  \
  HV* STASH

struct pv_body { TN_PV_FIELDS; };
struct pviv_body { TN_PVIV_FIELDS; };
struct pvnv_body { TN_PVNV_FIELDS; };
struct pvmg_body { TN_PVMG_FIELDS; };

struct bm_body {
  TN_PVMG_FIELDS;
  int32_t USEFUL;
  uint16_t PREVIOUS;
  uint8_t RARE;
};

struct pvlv_body {
  TN_PVMG_FIELDS;
  intptr_t TARGOFF;  // pointer-wide: some users keep an address here
  int32_t TARGLEN;
  SV* TARG;
  char TYPE;
};

// Arrays use the first four pvmg words under names of their own.
struct av_body {
  SV** ARRAY;
  int32_t FILL;
  int32_t MAX;
  int32_t OFF;
  double NV;
  magic_record* MAGIC;
  HV* STASH;
  SV** ALLOC;
  SV* ARYLEN;
  uint8_t FLAGS;
  // Room for the elements of a small array, so that its body and its
  // element block are one allocation: ALLOC points here when used.
  SV* INLINE[2];
};

struct hv_body {
  hash_entry** ARRAY;
  int32_t FILL;
  int32_t MAX;
  int32_t KEYS;
  int32_t HASHED;  // entries carry their hash number (values/hv_internal.h)
  double NV;
  magic_record* MAGIC;
  HV* STASH;
  int32_t RITER;
  hash_entry* EITER;
  PMOP* PMROOT;
  char* NAME;
};

// native function of a sub written natively
using xsub_fn = void (*)(CV*);

struct cv_body {
  TN_PVMG_FIELDS;    // the string, when POK, is the prototype
  HV* CVSTASH;       // package the sub was compiled in
  OP* START;
  OP* ROOT;
  xsub_fn XSUB;
  intptr_t XSUBANY;  // pointer-wide word for the native function
  ::GV* GV;
  ::GV* FILEGV;
  int32_t DEPTH;
  pad_list* PADLIST;
  CV* OUTSIDE;
  uint16_t FLAGS;
};

struct fm_body {
  TN_PVMG_FIELDS;
  HV* CVSTASH;
  OP* START;
  OP* ROOT;
  xsub_fn XSUB;
  intptr_t XSUBANY;
  ::GV* GV;
  ::GV* FILEGV;
  int32_t DEPTH;
  pad_list* PADLIST;
  CV* OUTSIDE;
  uint16_t FLAGS;
  int32_t LINES;
};

struct gv_body {
  TN_PVMG_FIELDS;
  ::GP* GP;
  char* NAME;
  int32_t NAMELEN;
  HV* GVSTASH;  // the package the glob belongs to (counted)
  uint8_t FLAGS;
};

struct io_body {
  TN_PVMG_FIELDS;
  void* IFP;  // input stream (FILE*)
  void* OFP;  // output stream (FILE*)
  void* DIRP; // directory handle (DIR*)
  int32_t LINES;
  int32_t PAGE;
  int32_t PAGE_LEN;
  int32_t LINES_LEFT;
  char* TOP_NAME;
  GV* TOP_GV;
  char* FMT_NAME;
  GV* FMT_GV;
  char* BOTTOM_NAME;
  GV* BOTTOM_GV;
  int16_t SUBPROCESS;
  char TYPE;
  uint8_t FLAGS;
};

#undef TN_PV_FIELDS
#undef TN_PVIV_FIELDS
#undef TN_PVNV_FIELDS
#undef TN_PVMG_FIELDS

// The common prefix is at one place in every kind from SVt_PVMG up.
#define TN_SAME_PREFIX(rec)                                             \
  static_assert(offsetof(rec, NV) == offsetof(pvmg_body, NV));          \
  static_assert(offsetof(rec, MAGIC) == offsetof(pvmg_body, MAGIC));    \
  static_assert(offsetof(rec, STASH) == offsetof(pvmg_body, STASH));
TN_SAME_PREFIX(bm_body)
TN_SAME_PREFIX(pvlv_body)
TN_SAME_PREFIX(av_body)
TN_SAME_PREFIX(hv_body)
TN_SAME_PREFIX(cv_body)
TN_SAME_PREFIX(fm_body)
TN_SAME_PREFIX(gv_body)
TN_SAME_PREFIX(io_body)
#undef TN_SAME_PREFIX
static_assert(offsetof(pviv_body, IV) == offsetof(pvmg_body, IV));
static_assert(offsetof(pvnv_body, NV) == offsetof(pvmg_body, NV));
static_assert(offsetof(av_body, ARRAY) == offsetof(pvmg_body, PV));
static_assert(offsetof(av_body, FILL) == offsetof(pvmg_body, CUR));
static_assert(offsetof(av_body, MAX) == offsetof(pvmg_body, LEN));
static_assert(offsetof(av_body, OFF) == offsetof(pvmg_body, IV));
static_assert(offsetof(hv_body, KEYS) == offsetof(pvmg_body, IV));
static_assert(offsetof(cv_body, CVSTASH) == sizeof(pvmg_body));
static_assert(offsetof(fm_body, LINES) >= sizeof(cv_body) - sizeof(int32_t));
static_assert(offsetof(fm_body, FLAGS) == offsetof(cv_body, FLAGS));
static_assert(sizeof(SV) == 2 * sizeof(void*));

// ---- Kind and flag access ----

inline uint32_t sv_kind(const SV* sv) { return sv->FLAGS & SV_KIND_MASK; }
inline bool sv_is_free(const SV* sv) { return sv_kind(sv) == SV_FREE_KIND; }
inline bool sv_defined_bits(const SV* sv) { return (sv->FLAGS & SV_DEFINED_BITS) != 0; }
inline bool sv_magical(const SV* sv) { return (sv->FLAGS & SV_MAGICAL_BITS) != 0; }

// ---- Field accessors, named after the body fields ----
// Valid for every kind that carries the field (see the layout above).

template <class B>
inline B* sv_body_as(const SV* sv) { return static_cast<B*>(sv->body); }

inline char*& sv_PV(SV* sv) { return sv_body_as<pv_body>(sv)->PV; }
inline int32_t& sv_CUR(SV* sv) { return sv_body_as<pv_body>(sv)->CUR; }
inline int32_t& sv_LEN(SV* sv) { return sv_body_as<pv_body>(sv)->LEN; }
inline int32_t& sv_IV(SV* sv) { return sv_body_as<pviv_body>(sv)->IV; }
inline double& sv_NV(SV* sv) { return sv_body_as<pvnv_body>(sv)->NV; }
inline magic_record*& sv_MAGIC(SV* sv) { return sv_body_as<pvmg_body>(sv)->MAGIC; }
inline HV*& sv_STASH(SV* sv) { return sv_body_as<pvmg_body>(sv)->STASH; }
// the referent of a reference (kept in the PV field, ROK says so)
inline SV*& sv_RV(SV* sv) { return *reinterpret_cast<SV**>(&sv_body_as<pv_body>(sv)->PV); }

inline bm_body* sv_bm(SV* sv) { return sv_body_as<bm_body>(sv); }
inline pvlv_body* sv_lv(SV* sv) { return sv_body_as<pvlv_body>(sv); }
inline av_body* sv_av(SV* sv) { return sv_body_as<av_body>(sv); }
inline hv_body* sv_hv(SV* sv) { return sv_body_as<hv_body>(sv); }
inline cv_body* sv_cv(SV* sv) { return sv_body_as<cv_body>(sv); }
inline fm_body* sv_fm(SV* sv) { return sv_body_as<fm_body>(sv); }
inline gv_body* sv_gv(SV* sv) { return sv_body_as<gv_body>(sv); }
inline io_body* sv_io(SV* sv) { return sv_body_as<io_body>(sv); }

// ---- Immortals, counters, arenas and free lists ----

extern SV TN_sv_undef;
extern SV TN_sv_no;
extern SV TN_sv_yes;

extern int32_t TN_live_sv_count;
extern SV* TN_sv_arenas;      // chain of arenas, newest first
extern SV* TN_sv_free_heads;  // free heads linked through body
extern void* TN_spare_chunk;
extern size_t TN_spare_chunk_size;
extern void* TN_iv_body_free;
extern void* TN_iv_body_blocks;
extern void* TN_nv_body_free;
extern void* TN_nv_body_blocks;
extern void* TN_rv_body_free;
extern void* TN_pv_body_free;
extern bool TN_cleaning_objects;
extern bool TN_final_sweep;
extern int32_t TN_scratch_len;

// Geometry of arenas and body blocks, in heads and slots.
constexpr int SV_ARENA_HEADS = 84;
constexpr int IV_SLOTS_PER_BLOCK = 249;
constexpr int NV_SLOTS_PER_BLOCK = 124;
constexpr int RV_SLOTS_PER_BLOCK = 252;
constexpr int PV_BODIES_PER_BLOCK = 84;
constexpr size_t SV_ARENA_BYTES = SV_ARENA_HEADS * sizeof(SV);

void sv_arena_add(void* block, size_t bytes, uint32_t flags);
SV* sv_arena_refill();
void sv_head_free(SV* sv);
void sv_arena_walk(void (*visitor)(SV*));
// True when the address is a head of some arena that is in use.
bool sv_is_live_head(const SV* sv);
void sv_arenas_release();

#ifdef TARN_POISON_FREED
// The fuzz build keeps freed heads and bodies out of use for a while, with
// their links poisoned, so that a write through a stale pointer is caught
// where it happens rather than as a broken free list later.
SV* sv_head_take_quarantined();
// Drops the quarantine when the arenas go.
void sv_quarantine_forget();
inline SV* sv_head_take() { return sv_head_take_quarantined(); }
#else
// Takes a head from the free list; the caller sets body, REFCNT and FLAGS.
inline SV* sv_head_take() {
  SV* sv = TN_sv_free_heads;
  if (sv) {
    TN_sv_free_heads = static_cast<SV*>(sv->body);
    ++TN_live_sv_count;
    return sv;
  }
  return sv_arena_refill();
}
#endif

// Small body lists. The IV and NV take functions return the pointer to
// store in the head, placed so that the slot is the IV or NV field.
void* body_iv_refill();
void* body_nv_refill();
void* body_rv_refill();
void* body_pv_refill();

#ifdef TARN_POISON_FREED
// Each slot is an allocation of its own, so that the sanitizer sees its
// free.
void* body_slot_malloc();
void body_slot_free(void* slot);
template <size_t Offset>
inline void* body_slot_take(void*&, void* (*)()) {
  return static_cast<char*>(body_slot_malloc()) - Offset;
}
template <size_t Offset>
inline void body_slot_give(void*&, void* body) {
  body_slot_free(static_cast<char*>(body) + Offset);
}
#else
// A slot list linked through each slot's first word; Offset places the slot
// at a field of the body pointer handed out.
template <size_t Offset>
inline void* body_slot_take(void*& list, void* (*refill)()) {
  void* slot = list;
  if (!slot) slot = refill();
  list = *static_cast<void**>(slot);
  return static_cast<char*>(slot) - Offset;
}
template <size_t Offset>
inline void body_slot_give(void*& list, void* body) {
  void* slot = static_cast<char*>(body) + Offset;
  *static_cast<void**>(slot) = list;
  list = slot;
}
#endif

inline void* body_iv_take() { return body_slot_take<offsetof(pviv_body, IV)>(TN_iv_body_free, body_iv_refill); }
inline void body_iv_give(void* body) { body_slot_give<offsetof(pviv_body, IV)>(TN_iv_body_free, body); }
inline void* body_nv_take() { return body_slot_take<offsetof(pvnv_body, NV)>(TN_nv_body_free, body_nv_refill); }
inline void body_nv_give(void* body) { body_slot_give<offsetof(pvnv_body, NV)>(TN_nv_body_free, body); }
inline void* body_rv_take() { return body_slot_take<0>(TN_rv_body_free, body_rv_refill); }
inline void body_rv_give(void* body) { body_slot_give<0>(TN_rv_body_free, body); }
inline void* body_pv_take() { return body_slot_take<0>(TN_pv_body_free, body_pv_refill); }
inline void body_pv_give(void* body) { body_slot_give<0>(TN_pv_body_free, body); }
void* body_alloc(size_t size);

// Raises a value to a bigger kind; dies for the refused upgrades.
bool sv_raise_type(SV* sv, uint32_t kind);

// One-line description for debug traces; the text lives in a temporary.
const char* sv_peek_text(SV* sv);

void sv_clean_all_objects();
void sv_clean_everything();

// ---- Additions ----

// Count of an immortal; a release that would free one restores it.
constexpr uint32_t SV_IMMORTAL_REFCNT = 0x7fffffff;

inline bool sv_is_immortal(const SV* sv) {
  return sv == &TN_sv_undef || sv == &TN_sv_no || sv == &TN_sv_yes;
}

// Sets up the three immortals as the interpreter constructor does:
// READONLY, a count of 0x7fffffff, no as "" and 0, yes as "1" and 1.
void sv_immortals_init();

// Visitors of the clean-up passes.
void sv_clean_object_ref(SV* sv);
void sv_clean_named_glob_object(SV* sv);
void sv_clean_one(SV* sv);
