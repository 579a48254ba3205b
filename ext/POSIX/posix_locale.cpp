// Whole-string character-class tests, the low-level open, and the locale
// calls that keep the interpreter's locale records in line.
#include <cctype>
#include <cerrno>
#include <clocale>
#include <climits>
#include <cstring>
#include <fcntl.h>

#include "core/locale.h"
#include "core/taint.h"
#include "ext/POSIX/posix.h"
#include "values/hv.h"
#include "values/locale_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

// Gives scripts character-class tests, a descriptor-level open, localeconv and setlocale. Each
// entry opens a frame, checks its argument count, writes its result into slot 0 and ends with
// xs_return. The state they share is the C library's locale: xs_setlocale changes it and then
// updates the interpreter's own records for the categories concerned. posix_numeric_local runs
// before code that must see the user's numeric conventions, such as xs_localeconv, and switches
// only when TN_numeric_is_user says that they are not yet in effect.
void posix_numeric_local() {
  if (!TN_numeric_is_user) numeric_locale_local();
}

namespace {

// The class function is a template argument, so each table row gets its own instance of this body.
// Every byte has to be in the class: "12a" under isdigit fails at index 2 and gives 0. An empty
// string gives 1, because no byte fails.
template <int (*in_class)(int)>
void xs_char_class(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "charstring");
  int32_t len = 0;
  const char* s = sv_string_of(xs_arg(f, 0), &len);
  IV all = 1;
  // The loop runs by length, so a NUL inside the string is tested like other bytes. The cast to
  // unsigned char is needed because the class functions accept only EOF and 0 to 255, while a
  // plain char may be negative.
  for (int32_t i = 0; i < len; ++i)
    if (!in_class(static_cast<unsigned char>(s[i]))) {
      all = 0;
      break;
    }
  xs_arg(f, 0) = sv_make_temp(sv_new_integer(all));
  xs_return(f, 1);
}

void xs_open(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 1 || f.items > 3) xs_usage(cv, "filename, flags = O_RDONLY, mode = 0666");
  const char* filename = sv_string_of(xs_arg(f, 0), nullptr);
  const int flags = f.items > 1 ? sv_integer_of(xs_arg(f, 1)) : 0;
  const mode_t mode = f.items > 2 ? static_cast<mode_t>(posix_truncated(xs_arg(f, 2))) : 0666;
  // Only flags that can write, create or truncate bring in the taint check; a plain read-only open
  // goes ahead without it.
  if (TN_taint_mode && (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_EXCL)))
    taint_check("Insecure dependency in %s%s", "open");
  const int fd = ::open(filename, flags, mode);
  // Building the result may change errno, so the value left by open is kept and put back for the
  // script.
  const int saved = errno;
  xs_arg(f, 0) = posix_sysret(fd);
  errno = saved;
  xs_return(f, 1);
}

// Null or empty text stores nothing, so the script finds the key absent where the locale has no
// value for it.
void store_text(HV* hv, const char* key, const char* value) {
  if (value && *value)
    hv_store_bytes(hv, key, static_cast<int32_t>(std::strlen(key)),
                   sv_new_bytes(value, std::strlen(value)), 0);
}

// The C library uses CHAR_MAX to say that the locale does not define a small numeric field, so
// such a field gets no key.
void store_small(HV* hv, const char* key, char value) {
  if (value != CHAR_MAX)
    hv_store_bytes(hv, key, static_cast<int32_t>(std::strlen(key)),
                   sv_new_integer(static_cast<signed char>(value)), 0);
}

void xs_localeconv(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  HV* hv = hv_create();
  // Has to come before localeconv, which describes the locale in effect at the moment of the call;
  // otherwise decimal_point and its neighbours could describe the wrong numeric locale.
  posix_numeric_local();
  if (const struct lconv* lc = std::localeconv()) {
    store_text(hv, "decimal_point", lc->decimal_point);
    store_text(hv, "thousands_sep", lc->thousands_sep);
    store_text(hv, "grouping", lc->grouping);
    store_text(hv, "int_curr_symbol", lc->int_curr_symbol);
    store_text(hv, "currency_symbol", lc->currency_symbol);
    store_text(hv, "mon_decimal_point", lc->mon_decimal_point);
    store_text(hv, "mon_thousands_sep", lc->mon_thousands_sep);
    store_text(hv, "mon_grouping", lc->mon_grouping);
    store_text(hv, "positive_sign", lc->positive_sign);
    store_text(hv, "negative_sign", lc->negative_sign);
    store_small(hv, "int_frac_digits", lc->int_frac_digits);
    store_small(hv, "frac_digits", lc->frac_digits);
    store_small(hv, "p_cs_precedes", lc->p_cs_precedes);
    store_small(hv, "p_sep_by_space", lc->p_sep_by_space);
    store_small(hv, "n_cs_precedes", lc->n_cs_precedes);
    store_small(hv, "n_sep_by_space", lc->n_sep_by_space);
    store_small(hv, "p_sign_posn", lc->p_sign_posn);
    store_small(hv, "n_sign_posn", lc->n_sign_posn);
  }
  posix_result_room(f, 1);
  xs_arg(f, 0) = sv_make_temp(sv_reference_taking(hv));
  xs_return(f, 1);
}

// The name now in effect for one category.
const char* category_name(int category, const char* set_name, int asked) {
  // After LC_ALL the returned string can describe several categories at once, so the single
  // category is queried with a null locale, which changes nothing. For any other request the name
  // just returned is already the right one.
  return asked == LC_ALL ? std::setlocale(category, nullptr) : set_name;
}

void xs_setlocale(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 1 || f.items > 2) xs_usage(cv, "category, locale = 0");
  const int category = sv_integer_of(xs_arg(f, 0));
  // Without a second argument the locale stays null, which makes setlocale report the current name
  // and change nothing.
  const char* locale = f.items > 1 ? sv_string_of(xs_arg(f, 1), nullptr) : nullptr;
  const char* result = std::setlocale(category, locale);
  SV* out = posix_new_text(result);  // copied before the queries below reuse the buffer
  // A null result means that the request was refused and the locale is unchanged, so the
  // interpreter's records are left alone. A mere query also gets here and refreshes the records
  // with the name already in effect.
  if (result) {
    const char* name = sv_string_of(out, nullptr);
    if (category == LC_CTYPE || category == LC_ALL)
      build_locale_fold_table(category_name(LC_CTYPE, name, category));
    if (category == LC_COLLATE || category == LC_ALL)
      set_collation_locale(category_name(LC_COLLATE, name, category));
    if (category == LC_NUMERIC || category == LC_ALL)
      set_numeric_locale_name(category_name(LC_NUMERIC, name, category));
  }
  xs_arg(f, 0) = out;
  xs_return(f, 1);
}

const posix_function rows[] = {
    {"POSIX::isalnum", xs_char_class<::isalnum>},
    {"POSIX::isalpha", xs_char_class<::isalpha>},
    {"POSIX::iscntrl", xs_char_class<::iscntrl>},
    {"POSIX::isdigit", xs_char_class<::isdigit>},
    {"POSIX::isgraph", xs_char_class<::isgraph>},
    {"POSIX::islower", xs_char_class<::islower>},
    {"POSIX::isprint", xs_char_class<::isprint>},
    {"POSIX::ispunct", xs_char_class<::ispunct>},
    {"POSIX::isspace", xs_char_class<::isspace>},
    {"POSIX::isupper", xs_char_class<::isupper>},
    {"POSIX::isxdigit", xs_char_class<::isxdigit>},
    {"POSIX::open", xs_open},
    {"POSIX::localeconv", xs_localeconv},
    {"POSIX::setlocale", xs_setlocale},
};

}  // namespace

posix_function_list posix_locale_functions() {
  return {rows, static_cast<int32_t>(sizeof rows / sizeof rows[0])};
}
