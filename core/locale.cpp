// Locale set-up at start, the character locale's fold table and the
// numeric locale switch.
#include "core/locale.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "core/strsearch.h"

// Sets the C library's locale from the environment, or "C" when that fails, and passes the
// resulting category names on to the fold table, the collation code and the numeric switch.
// Success and fallback both end in adopt_current_names, so the tables describe the locale really
// in force. Later the numeric category moves between "C" and the user's locale, with two flags
// recording which is set so that repeated requests skip setlocale.
extern char** environ;

char* TN_numeric_locale_name = nullptr;
// The two flags are not opposites: adopting "C" as the user's locale sets both, and then neither
// switch function has anything to do.
bool TN_numeric_is_c = true;
bool TN_numeric_is_user = false;

bool locale_name_is_standard(const char* name) {
  return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

namespace {

// Prints the value in double quotes, or "unset" in parentheses.
void print_setting(const char* name, const char* value, const char* end) {
  if (value)
    std::fprintf(stderr, "\t%s = %c%s%c%s", name, '"', value, '"', end);
  else
    std::fprintf(stderr, "\t%s = %c%s%c%s", name, '(', "unset", ')', end);
}

void print_failed_settings(const char* lc_all, const char* lang) {
  std::fputs("tarn: warning: Setting locale failed.\n", stderr);
  std::fputs("tarn: warning: Please check that your locale settings:\n", stderr);
  print_setting("LC_ALL", lc_all, ",\n");
  for (char** e = environ; e && *e; ++e) {
    // LC_ALL has already been printed, even when unset, so its entry is skipped here.
    if (std::strncmp(*e, "LC_", 3) != 0 || std::strncmp(*e, "LC_ALL=", 7) == 0) continue;
    const char* eq = std::strchr(*e, '=');
    if (!eq) continue;
    std::fprintf(stderr, "\t%.*s = \"%s\",\n", static_cast<int>(eq - *e), *e, eq + 1);
  }
  print_setting("LANG", lang, "\n");
  std::fputs("    are supported and installed on your system.\n", stderr);
}

bool warning_wanted(int32_t level) {
  if (level > 1) return true;
  if (level < 1) return false;
  // At level 1 an unset variable warns. Text that strtol cannot read counts as 0, so "no" silences
  // the warning just as "0" does.
  const char* bad = std::getenv("TARN_BADLANG");
  return !bad || std::strtol(bad, nullptr, 10) != 0;
}

// The platform's name for one category, copied (the next setlocale call
// may overwrite the platform's buffer).
char* current_name(int category) {
  const char* name = std::setlocale(category, nullptr);
  return name ? dup_string(name) : nullptr;
}

void adopt_current_names() {
  char* ctype = current_name(LC_CTYPE);
  char* collate = current_name(LC_COLLATE);
  char* numeric = current_name(LC_NUMERIC);
  build_locale_fold_table(ctype);
  set_collation_locale(collate);
  set_numeric_locale_name(numeric);
  // The collation and numeric code keep copies of their own, so these can be freed.
  guarded_free(ctype);
  guarded_free(collate);
  guarded_free(numeric);
}

}  // namespace

int32_t locale_startup(int32_t print_warnings) {
  const char* lc_all = std::getenv("LC_ALL");
  const char* lang = std::getenv("LANG");
  // The empty name makes setlocale consult the environment. A null result means the locale was
  // left unchanged.
  if (std::setlocale(LC_ALL, "")) {
    adopt_current_names();
    return 1;
  }
  const bool warn = warning_wanted(print_warnings);
  if (warn) print_failed_settings(lc_all, lang);
  int32_t result = 0;
  if (std::setlocale(LC_ALL, "C")) {
    if (warn) std::fputs("tarn: warning: Falling back to the standard locale (\"C\").\n", stderr);
  } else {
    if (warn)
      std::fputs("tarn: warning: Failed to fall back to the standard locale (\"C\").\n", stderr);
    result = -1;
  }
  adopt_current_names();
  return result;
}

// The name is ignored: the classes come from the LC_CTYPE in force, so setlocale must have run
// first. Each byte maps to its other case, 'A' (65) to 97 and 97 to 65 in ASCII, and a byte
// without case maps to itself.
void build_locale_fold_table(const char*) {
  for (int c = 0; c < 256; ++c) {
    int folded = c;
    if (std::isupper(c))
      folded = std::tolower(c);
    else if (std::islower(c))
      folded = std::toupper(c);
    TN_locale_fold_table[c] = static_cast<unsigned char>(folded);
  }
}

// Records a locale that setlocale has already put in force and does not switch to it, which is why
// TN_numeric_is_user ends up true. An unchanged name returns early and leaves the flags as they
// are.
void set_numeric_locale_name(const char* name) {
  if (name) {
    if (TN_numeric_locale_name && std::strcmp(name, TN_numeric_locale_name) == 0) return;
    guarded_free(TN_numeric_locale_name);
    TN_numeric_locale_name = dup_string(name);
    TN_numeric_is_c = locale_name_is_standard(name);
  } else {
    if (!TN_numeric_locale_name) return;
    guarded_free(TN_numeric_locale_name);
    TN_numeric_locale_name = nullptr;
    TN_numeric_is_c = true;
  }
  TN_numeric_is_user = true;
}

void numeric_locale_standard() {
  if (TN_numeric_is_c) return;
  std::setlocale(LC_NUMERIC, "C");
  TN_numeric_is_c = true;
  TN_numeric_is_user = false;
}

// The way back from numeric_locale_standard. With "de_DE" adopted, that function sets "C" and
// clears TN_numeric_is_user, and this one then restores "de_DE"; a second call stops at the flag.
void numeric_locale_local() {
  if (TN_numeric_is_user) return;
  std::setlocale(LC_NUMERIC, TN_numeric_locale_name ? TN_numeric_locale_name : "C");
  TN_numeric_is_c = false;
  TN_numeric_is_user = true;
}
