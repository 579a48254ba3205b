// Dropping counts and freeing values.
#include "values/sv_free.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>

#include "core/debug.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/av.h"
#include "values/av_slots.h"
#include "values/body_pool.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

int32_t TN_object_count = 0;

namespace {

// Freeing nested values recurses (a reference frees its referent, an array
// its elements). Past this nesting the values whose last count went are
// queued and freed by the outermost release instead, so that a long chain
// cannot exhaust the native stack.
constexpr int32_t RELEASE_NESTING_LIMIT = 1000;
int32_t release_depth = 0;
// The values queued past the nesting limit.
SV** pending_values = nullptr;
size_t pending_count = 0;
size_t pending_capacity = 0;

void queue_pending(SV* sv) {
  if (pending_count == pending_capacity) {
    const size_t capacity = pending_capacity ? pending_capacity * 2 : 256;
    pending_values = static_cast<SV**>(
        guarded_realloc(pending_values, static_cast<ptrdiff_t>(capacity * sizeof(SV*))));
    pending_capacity = capacity;
  }
  pending_values[pending_count++] = sv;
}

void head_back_to_free_list(SV* sv) {
  if (TN_debug_flags & dbg::D) {
    sv_head_free(sv);
    return;
  }
  sv_head_give(sv);
}

void free_value(SV* sv);

// The kinds a tree of anonymous arrays is made of, with nothing of the
// value itself that can run code: a reference (SVt_RV carries no magic)
// and a REAL array without magic, blessing or $#a value.
inline bool plain_reference(uint32_t flags) { return (flags & ~OVERLOAD) == (SVt_RV | ROK); }
inline bool plain_array(const SV* sv) {
  if (sv->FLAGS != SVt_PVAV) return false;
  const av_body* b = sv_av(const_cast<SV*>(sv));
  return (b->FLAGS & AV_REAL) && !b->MAGIC && !b->ARYLEN;
}

// The caches a plain string or number may carry beside its kind.
constexpr uint32_t PLAIN_CACHE_BITS = IOK | NOK | POK | pIOK | pNOK | pPOK;

// A plain string or number whose whole value is its body and buffer.
inline bool plain_scalar(uint32_t flags) {
  const uint32_t kind = flags & SV_KIND_MASK;
  return kind >= SVt_PV && kind <= SVt_PVNV && !(flags & ~(SV_KIND_MASK | PLAIN_CACHE_BITS));
}

// What a plain string or number owns: its buffer and its body.
inline void give_scalar_parts(SV* sv, uint32_t flags) {
  if (sv_PV(sv) && sv_LEN(sv) != 0) string_buffer_free(sv_PV(sv), sv_LEN(sv));
  if ((flags & SV_KIND_MASK) == SVt_PV)
    body_pv_give(sv->body);
  else
    body_give(sv->body, sv_body_bytes(flags & SV_KIND_MASK));
}

// What an emptied array owns: the element block (with the slots shifted
// off the front) and the body.
inline void give_array_storage(av_body* b) {
  av_slots_release(b);
  body_give(b, sizeof(av_body));
}

// Equals sv_release for the last count on a plain reference or array (no
// TEMP, not read-only, below the nesting limit): the value is freed at
// once. Other values take sv_release.
inline void release_plain(SV* sv) {
  if (sv->REFCNT == 1 && release_depth < RELEASE_NESTING_LIMIT &&
      (plain_reference(sv->FLAGS) || plain_array(sv))) {
    sv->REFCNT = 0;
    free_value(sv);
    return;
  }
  sv_release(sv);
}

// Equals sv_clear_body for a plain reference, array (av_destroy_body's
// steps: newest element first, the array kept consistent meanwhile),
// string or number (caches only, no offset start); only the referent's or
// the elements' own release may run code, as in the general path. False:
// the general path clears.
bool clear_plain_value(SV* sv) {
  if (TN_debug_flags) return false;
  const uint32_t flags = sv->FLAGS;
  switch (flags & SV_KIND_MASK) {
    case SVt_RV:
      if (!plain_reference(flags)) return false;
      if (SV* target = sv_RV(sv)) release_plain(target);
      body_rv_give(sv->body);
      break;
    case SVt_PV:
    case SVt_PVIV:
    case SVt_PVNV:
      if (!plain_scalar(flags)) return false;
      give_scalar_parts(sv, flags);
      break;
    case SVt_PVAV: {
      if (!plain_array(sv)) return false;
      av_body* b = sv_av(sv);
      while (b->FILL >= 0) {
        SV* elem = b->ARRAY[b->FILL];
        b->ARRAY[b->FILL] = &TN_sv_undef;
        --b->FILL;
        if (elem && elem != &TN_sv_undef) release_plain(elem);
      }
      give_array_storage(b);
      break;
    }
    default: return false;
  }
  sv->body = nullptr;
  sv->FLAGS = SV_FREE_KIND;
  return true;
}

void free_value(SV* sv) {
  ++release_depth;
  try {
    if (!clear_plain_value(sv)) sv_clear_body(sv);
  } catch (const tarn_jump&) {
    --release_depth;
    throw;
  }
  --release_depth;
  // DESTROY may have made a new reference.
  if (sv->REFCNT == 0) head_back_to_free_list(sv);
}

// Frees the values queued past the nesting limit, last queued first.
void free_pending() {
  while (pending_count > 0) {
    SV* next = pending_values[--pending_count];
    // Only a DESTROY run meanwhile could have taken a count on it.
    if (next->REFCNT == 0) free_value(next);
  }
}

bool is_read_only_immortal(const SV* sv) {
  return sv_is_immortal(sv) && (sv->FLAGS & READONLY);
}

// ---- Freeing a tree of plain nodes in one pass ----

// Equals free_value for a plain string or number whose count went (its
// head goes back as there: nothing can have revived a plain value).
inline void free_plain_scalar(SV* sv, uint32_t flags) {
  give_scalar_parts(sv, flags);
  sv_head_give(sv);
}

// The arrays being freed, outermost first, each releasing its elements
// newest first. One stack serves every pass (a pass started by code that
// a release runs works above the one that ran it). release_depth counts
// the nesting the recursive free would have: two levels for an array
// reached through a reference (the reference, then the array), one for an
// array the pass starts from.
SV** tree_frames = nullptr;
int32_t tree_frames_top = 0;
int32_t tree_frames_capacity = 0;

[[gnu::cold, gnu::noinline]] void grow_tree_frames() {
  const int32_t grown = tree_frames_capacity ? tree_frames_capacity * 2 : 256;
  tree_frames = static_cast<SV**>(
      guarded_realloc(tree_frames, static_cast<ptrdiff_t>(grown) * static_cast<ptrdiff_t>(sizeof(SV*))));
  tree_frames_capacity = grown;
}

// True when sv_release drops a count without running anything: another
// count is left, or the value is of the small kinds and owns only its body.
inline bool release_is_quiet(const SV* sv) {
  return sv->REFCNT > 1 || (sv->REFCNT == 1 && !(sv->FLAGS & SV_NOT_SMALL_PLAIN));
}

// The one-pass free for a node whose referent or elements all lose a count
// quietly (a tree's nodes released one at a time from the temporaries
// stack): done inline, true. False, with the array consistent and its
// remaining elements left, when one needs the full pass.
inline bool free_plain_node_alone(SV* sv) {
  if ((sv->FLAGS & SV_KIND_MASK) == SVt_RV) {
    SV* target = sv_RV(sv);
    if (target && !release_is_quiet(target)) return false;
    sv_release(target);
    body_rv_give(sv->body);
  } else {
    av_body* b = sv_av(sv);
    while (b->FILL >= 0) {
      SV* elem = b->ARRAY[b->FILL];
      if (elem && elem != &TN_sv_undef && !release_is_quiet(elem)) return false;
      b->ARRAY[b->FILL] = &TN_sv_undef;
      --b->FILL;
      if (elem && elem != &TN_sv_undef) sv_release(elem);
    }
    give_array_storage(b);
  }
  sv_head_give(sv);
  return true;
}

// One pass of free_plain_tree: the frame stack's top, the nesting and the
// free lists of heads and reference bodies are held here (the stores of
// the pass could alias the globals); sync() stores them back before
// anything out of line runs, reload() takes them up again after.
struct tree_pass {
  int32_t top = tree_frames_top;
  int32_t depth = release_depth;
  SV* heads = TN_sv_free_heads;
  void* rv_bodies = TN_rv_body_free;
  int32_t freed = 0;

  void sync() {
    tree_frames_top = top;
    release_depth = depth;
    TN_sv_free_heads = heads;
    TN_rv_body_free = rv_bodies;
    TN_live_sv_count -= freed;
    freed = 0;
  }
  void reload() {
    top = tree_frames_top;
    depth = release_depth;
    heads = TN_sv_free_heads;
    rv_bodies = TN_rv_body_free;
  }
  // sv_head_give on the held list.
  void head_back(SV* sv) {
    sv->body = heads;
    sv->FLAGS = SV_FREE_KIND;
    heads = sv;
    ++freed;
  }
  void push(SV* av, int32_t levels) {
    if (top == tree_frames_capacity) {
      sync();
      grow_tree_frames();
    }
    tree_frames[top++] = av;
    depth += levels;
  }
  // sv_release at levels below the current nesting.
  void release_out_of_line(SV* sv, int32_t levels) {
    depth += levels;
    sync();
    sv_release(sv);
    reload();
    depth -= levels;
  }

  // Drops the count an array being freed held on elem (its slot already
  // cleared): what the recursive free does, with the plain kinds freed in
  // place. A reference to a plain array that goes with it gives its head
  // and body back first (nothing can see them) and the array becomes the
  // next frame; anything that may run code takes sv_release.
  [[gnu::always_inline]] void release_element(SV* elem) {
    const uint32_t count = elem->REFCNT;
    if (count > 1) {
      elem->REFCNT = count - 1;
      return;
    }
    const uint32_t flags = elem->FLAGS;
    if (count == 1 && depth < RELEASE_NESTING_LIMIT) {
      // sv_release's inline free of the small kinds.
      if (!(flags & SV_NOT_SMALL_PLAIN)) {
        switch (flags & 3) {
          case SVt_IV: body_iv_give(elem->body); break;
          case SVt_NV: body_nv_give(elem->body); break;
          case SVt_RV: body_slot_give<0>(rv_bodies, elem->body); break;
          default: break;
        }
        elem->REFCNT = 0;
        head_back(elem);
        return;
      }
      if (plain_reference(flags)) {
        SV* const target = sv_RV(elem);
        elem->REFCNT = 0;
        body_slot_give<0>(rv_bodies, elem->body);
        head_back(elem);
        if (!target) return;
        if (target->REFCNT == 1 && depth + 1 < RELEASE_NESTING_LIMIT && plain_array(target)) {
          target->REFCNT = 0;
          push(target, 2);
          return;
        }
        // The referent's release at the reference's level.
        release_out_of_line(target, 1);
        return;
      }
      if (plain_scalar(flags)) {
        elem->REFCNT = 0;
        give_scalar_parts(elem, flags);
        head_back(elem);
        return;
      }
    }
    release_out_of_line(elem, 0);
  }
};

// Equals free_value run on each plain node in the order of the recursive
// free (an array's elements newest first before the array, a referent
// before its reference's own release returns; the array consistent while
// a release runs code), for a plain reference or array whose count went,
// without native recursion.
void free_plain_tree(SV* root) {
  const int32_t base = tree_frames_top;
  const int32_t base_depth = release_depth;
  const int32_t root_levels = (root->FLAGS & SV_KIND_MASK) == SVt_RV ? 2 : 1;
  try {
    tree_pass pass;
    if (root_levels == 2) {
      // The root reference: its referent loses the count as an element's would.
      root->REFCNT = 1;
      pass.release_element(root);
    } else {
      pass.push(root, 1);
    }
    while (pass.top > base) {
      SV* const sv = tree_frames[pass.top - 1];
      av_body* const b = sv_av(sv);
      const int32_t frames = pass.top;
      // Release elements until the array is empty or an element's array
      // becomes the next frame.
      int32_t fill = b->FILL;
      SV** const slots = b->ARRAY;
      while (fill >= 0 && pass.top == frames) {
        SV* const elem = slots[fill];
        slots[fill] = &TN_sv_undef;
        b->FILL = --fill;
        if (elem != &TN_sv_undef) pass.release_element(elem);
        // Code run by a release may not change a value being freed, but
        // read the array again all the same.
        fill = b->FILL;
      }
      if (pass.top != frames) continue;
      give_array_storage(b);
      --pass.top;
      pass.depth -= pass.top == base ? root_levels : 2;
      if (sv->REFCNT == 0) {
        pass.head_back(sv);
      } else {
        sv->body = nullptr;
        sv->FLAGS = SV_FREE_KIND;
      }
    }
    pass.sync();
  } catch (const tarn_jump&) {
    tree_frames_top = base;
    release_depth = base_depth;
    throw;
  }
}

}  // namespace

void sv_release_general(SV* sv) {
  if (!sv) return;
  // Equals the steps below for the last count on a plain reference, array,
  // string or number (no TEMP, not read-only, below the nesting limit);
  // sv_release has freed those sv_free_if_plain takes.
  if (sv->REFCNT == 1 && !TN_debug_flags && release_depth < RELEASE_NESTING_LIMIT) {
    const uint32_t flags = sv->FLAGS;
    if (plain_reference(flags) || plain_array(sv)) {
      sv->REFCNT = 0;
      if (free_plain_node_alone(sv)) return;
      free_plain_tree(sv);
      if (release_depth == 0 && pending_count > 0) free_pending();
      return;
    }
    if (plain_scalar(flags)) {
      sv->REFCNT = 0;
      free_plain_scalar(sv, flags);
      return;
    }
  }
  if (sv->REFCNT == 0) {
    if ((sv->FLAGS & LOWCOUNT) || TN_final_sweep) return;
    if (is_read_only_immortal(sv)) {
      sv->REFCNT = SV_IMMORTAL_REFCNT;
      return;
    }
#ifdef TARN_POISON_FREED
    // The fuzz build stops at a release of a freed head: a stale pointer.
    if (sv_is_free(sv)) std::abort();
#endif
    warn_message("Attempt to free unreferenced scalar");
    return;
  }
  if (--sv->REFCNT != 0) return;
  if (sv->FLAGS & TEMP) {
    warn_message("Attempt to free temp prematurely: SV 0x%lx", static_cast<const void*>(sv));
    return;
  }
  if (is_read_only_immortal(sv)) {
    sv->REFCNT = SV_IMMORTAL_REFCNT;
    return;
  }
  if (release_depth >= RELEASE_NESTING_LIMIT) {
    queue_pending(sv);
    return;
  }
  free_value(sv);
  if (release_depth == 0) free_pending();
}

namespace {

// Step 3 of clearing: what each kind owns beyond the common fields.
// Returns the package of a glob, released once the head is marked free.
HV* clear_kind_parts(SV* sv, uint32_t kind) {
  switch (kind) {
    case SVt_PVLV: sv_release(sv_lv(sv)->TARG); break;
    case SVt_PVAV: av_destroy_body(static_cast<AV*>(sv)); break;
    case SVt_PVHV: hv_destroy_body(static_cast<HV*>(sv)); break;
    case SVt_PVCV:
    case SVt_PVFM: cv_destroy_body(static_cast<CV*>(sv)); break;
    case SVt_PVGV: {
      gv_body* gv = sv_gv(sv);
      if (gv->GP) gp_release(static_cast<GV*>(sv));
      guarded_free(gv->NAME);
      gv->NAME = nullptr;
      return gv->GVSTASH;
    }
    case SVt_PVIO: {
      io_body* io = sv_io(sv);
      const void* in = io->IFP;
      if (in != stdin && in != stdout && in != stderr) io_close_streams(static_cast<IO*>(sv));
      // A directory handle freed without closedir still holds its descriptor.
      if (io->DIRP && !(io->FLAGS & IO_FILTER_DATA)) {
        closedir(static_cast<DIR*>(io->DIRP));
        io->DIRP = nullptr;
      }
      guarded_free(io->TOP_NAME);
      guarded_free(io->FMT_NAME);
      guarded_free(io->BOTTOM_NAME);
      break;
    }
    default: break;
  }
  return nullptr;
}

}  // namespace

void sv_clear_body(SV* sv) {
  TN_ASSERT(sv);
  TN_ASSERT(sv->REFCNT == 0);
  if ((sv->FLAGS & OBJECT) && !sv_destroy_object(sv)) return;

  const uint32_t kind = sv_kind(sv);
  if (kind >= SVt_PVMG && kind <= SVt_PVIO && sv_MAGIC(sv)) mg_release_all(sv);

  HV* glob_stash = clear_kind_parts(sv, kind);

  // The string part (arrays and hashes have none; a reference body holds
  // only the referent).
  const bool has_string =
      (kind >= SVt_RV && kind <= SVt_PVLV) || (kind >= SVt_PVCV && kind <= SVt_PVIO);
  if (has_string) {
    if (kind >= SVt_PVIV && (sv->FLAGS & OOK)) sv_undo_offset(sv);
    if (sv->FLAGS & ROK)
      sv_release(sv_RV(sv));
    else if (kind != SVt_RV && sv_PV(sv) && sv_LEN(sv) != 0)
      string_buffer_free(sv_PV(sv), sv_LEN(sv));
  }

  switch (kind) {
    case SVt_NULL: break;
    case SVt_IV: body_iv_give(sv->body); break;
    case SVt_NV: body_nv_give(sv->body); break;
    case SVt_RV: body_rv_give(sv->body); break;
    case SVt_PV: body_pv_give(sv->body); break;
    default: body_free(sv->body, sv_body_bytes(kind)); break;
  }
  sv->body = nullptr;
  sv->FLAGS = (sv->FLAGS & LOWCOUNT) | SV_FREE_KIND;
  if (glob_stash) sv_release(glob_stash);
}
