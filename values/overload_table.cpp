// The operation names and the per-package method table of overloading,
// rebuilt when methods or %OVERLOAD changed since it was made.
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/method.h"
#include "values/mg.h"
#include "values/overload.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"

// Caches, as 'c' magic on a package's stash, the subs that implement its overloaded operations.
// overload_table_refresh keeps the cached table while both generation stamps match; otherwise it
// drops the table, looks up one method per operation and attaches a new one. A package without
// overloading gets a short table, so the negative answer is cached too. overload_table_of goes
// from a reference to that table without comparing stamps, so it sees the table as last refreshed.
uint32_t TN_overload_generation = 0;

// The index is the operation number used for methods[], so the order must not change on its own. A
// method is looked up under "(" plus the name: entry 6, "+", is found as "(+". Entry 0 is not an
// operation, and loops over methods start at 1.
const char* const TN_overload_names[OVERLOAD_OP_COUNT + 1] = {
    "fallback", "abs", "bool", "nomethod", "\"\"", "0+", "+", "+=", "-", "-=", "*", "*=", "/",
    "/=", "%", "%=", "**", "**=", "<<", "<<=", ">>", ">>=", "&", "&=", "|", "|=", "^", "^=", "<",
    "<=", ">", ">=", "==", "!=", "<=>", "cmp", "lt", "le", "gt", "ge", "eq", "ne", "!", "~", "++",
    "--", "atan2", "cos", "sin", "exp", "log", "sqrt", "x", "x=", ".", ".=", "=", "neg", nullptr};

namespace {

const char* stash_name(HV* stash) {
  const char* name = stash ? sv_hv(stash)->NAME : nullptr;
  return name ? name : "";
}

bool glob_named(GV* gv, const char* name, const char* package) {
  if (!gv || sv_kind(gv) != SVt_PVGV) return false;
  const gv_body* g = sv_gv(gv);
  return g->NAME && std::strcmp(g->NAME, name) == 0 &&
         std::strcmp(stash_name(g->GVSTASH), package) == 0;
}

overload_table* table_in(HV* stash) {
  // The kind is tested first because only bodies from SVt_PVMG up have a MAGIC field.
  magic_record* mg = sv_kind(stash) >= SVt_PVMG ? mg_lookup(stash, 'c') : nullptr;
  return mg ? reinterpret_cast<overload_table*>(mg->PTR) : nullptr;
}

// Copies only the first size bytes of the table. After a short attach the block may end before
// methods[], so readers must check OVERLOAD_TABLE_FULL before touching it.
void attach_table(HV* stash, const overload_table& table, size_t size) {
  magic_record* mg = sv_attach_magic(stash, nullptr, 'c', nullptr, 0);
  mg->PTR = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(size)));
  std::memcpy(mg->PTR, &table, size);
  mg->LEN = static_cast<int32_t>(size);
}

void drop_table(HV* stash) {
  overload_table* old = table_in(stash);
  if (!old) return;
  // Gives back the counts that overload_table_refresh took on the methods; a short table holds
  // none.
  if (old->flags & OVERLOAD_TABLE_FULL)
    for (int32_t i = 1; i < OVERLOAD_OP_COUNT; ++i) sv_release(old->methods[i]);
  sv_detach_magic(stash, 'c');
}

// The code of a method given by name through overload::nil: the scalar of
// the glob found names the method to look up in the package.
CV* resolve_named_method(HV* stash, GV* found, int32_t op) {
  SV* name_sv = sv_gv(found)->GP->SV;
  const bool is_text = name_sv && (name_sv->FLAGS & POK);
  const char* name = is_text ? sv_string_of(name_sv, nullptr) : "???";
  GV* gv = nullptr;
  if (is_text) {
    if (TN_debug_flags & dbg::o)
      debug_printf("Resolving method `%.256s' for overloaded `%s' in package `%.256s'\n", name,
                   TN_overload_names[op], stash_name(stash));
    gv = gv_find_method_autoload(stash, name, false);
  }
  // The glob's kind is checked before its GP is read. A name that is not text leaves gv null and
  // ends in one of the fatal errors, so the caller never gets null.
  CV* cv = gv && sv_kind(gv) == SVt_PVGV ? sv_gv(gv)->GP->CV : nullptr;
  if (cv) return cv;
  if (sv_gv(found)->GP->CVGEN != 0)
    fatal_error("Stub found while resolving method `%.256s' overloading `%s' in package `%.256s'",
                name, TN_overload_names[op], stash_name(stash));
  fatal_error("Cannot resolve method `%.256s' overloading `%s' in package `%.256s'", name,
              TN_overload_names[op], stash_name(stash));
}

}  // namespace

bool overload_table_refresh(HV* stash) {
  if (overload_table* t = table_in(stash)) {
    // Either stamp differing makes the table stale. A current short table answers false here
    // without any method lookup.
    if (t->method_generation == TN_method_generation &&
        t->overload_generation == TN_overload_generation)
      return (t->flags & OVERLOAD_TABLE_FULL) != 0;
    drop_table(stash);
    if (TN_debug_flags & dbg::o)
      debug_printf("Recalcing overload magic in package %s\n", stash_name(stash));
  }

  overload_table table{};
  table.method_generation = TN_method_generation;
  table.overload_generation = TN_overload_generation;
  table.fallback = ovl_fallback::UNSET;

  // The method "()" marks a package as overloaded; without it no operation is looked up.
  GV* fallback_gv = gv_find_method_at(stash, "()", 2, -1);
  if (!fallback_gv) {
    attach_table(stash, table, OVERLOAD_TABLE_SHORT_SIZE);
    return false;
  }
  // The scalar beside "()" holds the fallback policy: undefined leaves UNSET, a true value gives
  // ON, and a defined false value such as 0 gives OFF.
  if (SV* policy = sv_gv(fallback_gv)->GP->SV; policy && sv_defined_bits(policy))
    table.fallback = sv_to_truth(policy) ? ovl_fallback::ON : ovl_fallback::OFF;

  bool any = false;
  for (int32_t op = 1; op < OVERLOAD_OP_COUNT; ++op) {
    const std::string method = std::string("(") + TN_overload_names[op];
    if (TN_debug_flags & dbg::o)
      debug_printf("Checking overloading of `%s' in package `%.256s'\n", method.c_str(),
                   stash_name(stash));
    GV* gv = gv_find_method_at(stash, method.data(), static_cast<int32_t>(method.size()), -1);
    CV* cv = gv ? sv_gv(gv)->GP->CV : nullptr;
    if (!cv) continue;
    // A sub that is overload::nil stands for a method given by name, so the real code is resolved
    // now and the table stores that instead.
    if (glob_named(sv_cv(cv)->GV, "nil", "overload")) cv = resolve_named_method(stash, gv, op);
    // The table owns one count per stored method, which drop_table releases.
    ++cv->REFCNT;
    table.methods[op] = cv;
    any = true;
    if (TN_debug_flags & dbg::o) {
      GV* own = sv_cv(cv)->GV;
      const bool named = own && sv_kind(own) == SVt_PVGV;
      debug_printf("Overloading `%s' in package `%.256s' via `%.256s::%.256s' \n",
                   TN_overload_names[op], stash_name(stash),
                   named ? stash_name(sv_gv(own)->GVSTASH) : "",
                   named && sv_gv(own)->NAME ? sv_gv(own)->NAME : "");
    }
  }
  if (!any) {
    attach_table(stash, table, OVERLOAD_TABLE_SHORT_SIZE);
    return false;
  }
  // Must be set before attach_table, which copies the table as it is at that moment.
  table.flags |= OVERLOAD_TABLE_FULL;
  attach_table(stash, table, sizeof table);
  return true;
}

// Gives null unless ref is a reference flagged OVERLOAD to a blessed value whose package has a
// full table, so callers may read methods[] directly.
overload_table* overload_table_of(SV* ref) {
  if (!ref || !(ref->FLAGS & OVERLOAD) || !(ref->FLAGS & ROK)) return nullptr;
  SV* referent = sv_RV(ref);
  if (!referent || !(referent->FLAGS & OBJECT)) return nullptr;
  overload_table* t = table_in(sv_STASH(referent));
  return t && (t->flags & OVERLOAD_TABLE_FULL) ? t : nullptr;
}
