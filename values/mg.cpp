// Magic records: attaching, finding, detaching and freeing them, and the
// summary flags GMG, SMG and RMG computed from a chain.
#include "values/mg.h"

#include <cstring>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/sv_free.h"

int32_t TN_localize_phase = 0;

namespace {

// Letters allowed on a read-only value at run time.
bool attaches_to_readonly(int how) { return how == 'g' || how == 'B' || how == 'f'; }

// Releases what a record owns besides itself: PTR (unless the letter keeps
// a position there) and a counted OBJ.
void release_record_data(magic_record* mg) {
  if (mg->PTR && mg->TYPE != 'g') {
    if (mg->LEN >= 0)
      guarded_free(mg->PTR);
    else if (mg->LEN == MG_PTR_IS_VALUE)
      sv_release(reinterpret_cast<SV*>(mg->PTR));
  }
  if (mg->FLAGS & mgf::OBJ_COUNTED) sv_release(mg->OBJ);
}

bool has_chain(SV* sv) { return sv_kind(sv) >= SVt_PVMG && sv_MAGIC(sv); }

static_assert((pIOK >> 8) == IOK && (pNOK >> 8) == NOK && (pPOK >> 8) == POK);

}  // namespace

magic_record* mg_lookup(SV* sv, int type) {
  if (sv_kind(sv) < SVt_PVMG) return nullptr;
  const char letter = static_cast<char>(type);
  for (magic_record* mg = sv_MAGIC(sv); mg; mg = mg->MOREMAGIC)
    if (mg->TYPE == letter) return mg;
  return nullptr;
}

void mg_recompute_flags(SV* sv) {
  if (sv_kind(sv) < SVt_PVMG) return;
  for (magic_record* mg = sv_MAGIC(sv); mg; mg = mg->MOREMAGIC) {
    const magic_hook_table* hooks = mg->HOOKS;
    if (!hooks) continue;
    if (hooks->get && !(mg->FLAGS & mgf::SKIP_GET)) sv->FLAGS |= GMG;
    if (hooks->set) sv->FLAGS |= SMG;
    if (!(sv->FLAGS & (GMG | SMG)) || hooks->clear) sv->FLAGS |= RMG;
  }
}

magic_record* sv_attach_magic(SV* sv, SV* obj, int how, const char* name, int32_t namelen) {
  if ((sv->FLAGS & READONLY) && TN_current_stmt != &TN_compiling_stmt &&
      !attaches_to_readonly(how))
    fatal_error("Modification of a read-only value attempted");

  // A letter the value already carries is not added again; t marks the
  // value tainted again, also while hooks run with the flags off.
  if (((sv->FLAGS & SV_MAGICAL_BITS) || how == 't') && has_chain(sv)) {
    if (magic_record* found = mg_lookup(sv, how)) {
      if (how == 't') found->LEN |= 1;
      return found;
    }
  }

  if (sv_kind(sv) < SVt_PVMG) sv_raise_type(sv, SVt_PVMG);

  const magic_hook_table* hooks = nullptr;
  bool marks_rmg = false;
  if (!mg_letter_info(how, &hooks, &marks_rmg))
    fatal_error("Don't know how to handle magic of type '%c'", static_cast<char>(how));

  auto* mg = static_cast<magic_record*>(guarded_malloc(sizeof(magic_record)));
  std::memset(mg, 0, sizeof(magic_record));
  mg->MOREMAGIC = sv_MAGIC(sv);
  sv_MAGIC(sv) = mg;

  if (obj) {
    mg->OBJ = obj;
    if (obj != sv && how != '#' && how != 'r') {
      ++obj->REFCNT;
      mg->FLAGS |= mgf::OBJ_COUNTED;
    }
  }

  mg->TYPE = static_cast<char>(how);
  mg->LEN = namelen;
  if (name) {
    if (namelen >= 0) {
      mg->PTR = dup_string_len(name, namelen);
    } else if (namelen == MG_PTR_IS_VALUE) {
      SV* key = reinterpret_cast<SV*>(const_cast<char*>(name));
      ++key->REFCNT;
      mg->PTR = const_cast<char*>(name);
    }
  }

  mg->HOOKS = hooks;
  if (how == 't') mg->LEN = 1;
  if (marks_rmg) sv->FLAGS |= RMG;

  mg_recompute_flags(sv);
  // Reads of a get-magical value go through its hooks; the private flags
  // keep the cached forms.
  if (sv->FLAGS & GMG) sv->FLAGS &= ~(IOK | NOK | POK);
  return mg;
}

magic_record* hv_attach_magic(HV* hv, SV* obj, int how) {
  return sv_attach_magic(hv, obj, how, nullptr, 0);
}

int sv_detach_magic(SV* sv, int type) {
  if (!has_chain(sv)) return 0;
  const char letter = static_cast<char>(type);
  magic_record** link = &sv_MAGIC(sv);
  while (magic_record* mg = *link) {
    if (mg->TYPE != letter) {
      link = &mg->MOREMAGIC;
      continue;
    }
    *link = mg->MOREMAGIC;
    if (mg->HOOKS && mg->HOOKS->free) mg->HOOKS->free(sv, mg);
    release_record_data(mg);
    guarded_free(mg);
  }
  if (!sv_MAGIC(sv)) {
    sv->FLAGS &= ~SV_MAGICAL_BITS;
    sv->FLAGS |= (sv->FLAGS & (pIOK | pNOK | pPOK)) >> 8;
  }
  return 0;
}

int mg_release_all(SV* sv) {
  if (sv_kind(sv) < SVt_PVMG) return 0;
  // The head moves along, so that a free hook never sees a freed record.
  while (magic_record* mg = sv_MAGIC(sv)) {
    sv_MAGIC(sv) = mg->MOREMAGIC;
    if (mg->HOOKS && mg->HOOKS->free) mg->HOOKS->free(sv, mg);
    release_record_data(mg);
    guarded_free(mg);
  }
  return 0;
}

int mg_copy_to_element(SV* aggregate, SV* element, const char* key, int32_t len) {
  int copied = 0;
  if (!has_chain(aggregate)) return 0;
  for (magic_record* mg = sv_MAGIC(aggregate); mg; mg = mg->MOREMAGIC) {
    if (mg->TYPE < 'A' || mg->TYPE > 'Z') continue;
    sv_attach_magic(element, mg->OBJ, mg->TYPE - 'A' + 'a', key, len);
    ++copied;
  }
  return copied;
}

void magic_startup_noop() {}
