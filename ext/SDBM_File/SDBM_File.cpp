// SDBM_File: the tie class over an sdbm database. The object is a pointer
// object whose handle names the open database in the pointer-object table;
// DESTROY closes the database and clears the referent, so a closed, forged
// or foreign object never reaches the library.
#include <cerrno>

#include "compiler/op_sub.h"
#include "core/messages.h"
#include "core/universal.h"
#include "ext/SDBM_File/sdbm.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/pointer_objects.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

constexpr const char* CLASS = "SDBM_File";
constexpr const char* FILE_NAME = "SDBM_File";

bool is_member(SV* obj) {
  if (!(obj->FLAGS & ROK) || !sv_refers_to_object(obj)) return false;
  return sv_isa_package(obj, CLASS);
}

// The database of the object argument, for every method but TIEHASH and
// DESTROY: a reference to an object of the class or of one derived from it.
sdbm_handle* db_of(SV* obj) {
  if (!is_member(obj)) fatal_error("db is not of type SDBM_File");
  return static_cast<sdbm_handle*>(pointer_object_record(obj, CLASS, "db"));
}

sdbm_datum datum_of(SV* sv) {
  int32_t len = 0;
  const char* bytes = sv_string_of(sv, &len);
  return {bytes, len};
}

// A new temporary string of the item's bytes, or undefined for the null item.
SV* result_of(sdbm_datum item) {
  if (!item.dptr) return &TN_sv_undef;
  return sv_make_temp(item.dsize > 0 ? sv_new_bytes(item.dptr, static_cast<size_t>(item.dsize))
                                     : sv_new_bytes("", 0));
}

void return_one(const xs_frame& f, SV* result) {
  xs_arg(f, 0) = result;
  xs_return(f, 1);
}

void xs_tiehash(CV* cv) {
  const xs_frame f = xs_enter();
  if (f.items != 4) xs_usage(cv, "dbtype, filename, flags, mode");
  const char* dbtype = sv_string_of(xs_arg(f, 0), nullptr);
  const char* filename = sv_string_of(xs_arg(f, 1), nullptr);
  const IV flags = sv_integer_of(xs_arg(f, 2));
  const IV mode = sv_integer_of(xs_arg(f, 3));
  sdbm_handle* db = sdbm_open_base(filename, flags, mode);
  if (!db) return return_one(f, &TN_sv_undef);
  SV* obj = sv_new_temp();
  SV* value = sv_refer_to_new_value(obj, dbtype);
  sv_set_integer(value, pointer_object_register(db, CLASS));
  return_one(f, obj);
}

void xs_destroy(CV* cv) {
  const xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "db");
  SV* obj = xs_arg(f, 0);
  if (!(obj->FLAGS & ROK)) fatal_error("db is not a reference");
  // A database closed already has its referent cleared to 0.
  SV* target = sv_RV(obj);
  if (target && sv_kind(target) <= SVt_PVMG && (target->FLAGS & (IOK | NOK | POK)) &&
      sv_integer_of(target) == 0) {
    xs_return(f, 0);
    return;
  }
  sdbm_close_db(static_cast<sdbm_handle*>(pointer_object_release(obj, CLASS, "db")));
  sv_set_integer(target, 0);
  xs_return(f, 0);
}

void xs_fetch(CV* cv) {
  const xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "db, key");
  sdbm_handle* db = db_of(xs_arg(f, 0));
  return_one(f, result_of(sdbm_lookup(db, datum_of(xs_arg(f, 1)))));
}

void xs_store(CV* cv) {
  const xs_frame f = xs_enter();
  if (f.items < 3 || f.items > 4) xs_usage(cv, "db, key, value, flags = DBM_REPLACE");
  sdbm_handle* db = db_of(xs_arg(f, 0));
  const sdbm_datum key = datum_of(xs_arg(f, 1));
  const sdbm_datum value = datum_of(xs_arg(f, 2));
  const IV flags = f.items > 3 ? sv_integer_of(xs_arg(f, 3)) : SDBM_REPLACE;
  const int32_t result = sdbm_insert(db, key, value, flags);
  if (result != 0) {
    const int err = errno;
    if (result < 0 && err == EPERM) fatal_error("No write permission to sdbm file");
    fatal_error("sdbm store returned %d, errno %d, key \"%s\"", result, err, key.dptr);
  }
  return_one(f, sv_make_temp(sv_new_integer(0)));
}

void xs_delete(CV* cv) {
  const xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "db, key");
  sdbm_handle* db = db_of(xs_arg(f, 0));
  return_one(f, sv_make_temp(sv_new_integer(sdbm_remove(db, datum_of(xs_arg(f, 1))))));
}

void xs_firstkey(CV* cv) {
  const xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "db");
  return_one(f, result_of(sdbm_scan_first(db_of(xs_arg(f, 0)))));
}

void xs_nextkey(CV* cv) {
  const xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "db, key");
  sdbm_handle* db = db_of(xs_arg(f, 0));
  datum_of(xs_arg(f, 1));  // taken in its string form, otherwise unused
  return_one(f, result_of(sdbm_scan_next(db)));
}

void xs_error(CV* cv) {
  const xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "db");
  sdbm_handle* db = db_of(xs_arg(f, 0));
  return_one(f, sv_make_temp(sv_new_integer(db->flags & SDBM_IO_ERROR)));
}

void xs_clearerr(CV* cv) {
  const xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "db");
  sdbm_handle* db = db_of(xs_arg(f, 0));
  db->flags &= ~SDBM_IO_ERROR;
  return_one(f, sv_make_temp(sv_new_integer(db->flags)));
}

}  // namespace

void boot_SDBM_File(CV*) {
  const xs_frame f = xs_enter();
  xs_version_check(f, "1.00");
  static const struct {
    const char* name;
    xsub_fn fn;
  } functions[] = {
      {"SDBM_File::TIEHASH", xs_tiehash},   {"SDBM_File::DESTROY", xs_destroy},
      {"SDBM_File::FETCH", xs_fetch},       {"SDBM_File::STORE", xs_store},
      {"SDBM_File::DELETE", xs_delete},     {"SDBM_File::FIRSTKEY", xs_firstkey},
      {"SDBM_File::NEXTKEY", xs_nextkey},   {"SDBM_File::error", xs_error},
      {"SDBM_File::clearerr", xs_clearerr},
  };
  for (const auto& fn : functions) xsub_register(fn.name, fn.fn, FILE_NAME);
  return_one(f, &TN_sv_yes);
}
