// The matcher's lines of the pattern trace: one per node reached, showing
// the text around the current position, and the save-stack mark lines.
#include <cstdio>

#include "core/savestack.h"
#include "regex/regexec.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// An unset colour becomes an empty string, so it can be tested and printed without a null check.
const char* colour(int i) { return TN_regex_colors[i] ? TN_regex_colors[i] : ""; }

}  // namespace

void re_trace_node(const char* locinput, const pattern_node* node) {
  const regex_exec_state& st = TN_regex_exec;
  const bool colours_on = *colour(0) != '\0';
  // The text window is t + 5 bytes. Without colours that is 12, and the "> <" marker fills three
  // more columns, making the same 15 as with colours.
  const long t = colours_on ? 10 : 7;
  const long left = st.subject_end - locinput;
  const long before = locinput - st.subject_begin;
  // The text ahead gets up to t bytes, the text behind gets what remains, and any shortfall behind
  // goes back to the text ahead. With t 7, before 2 and left 20, q starts at 7, p is 2, and q
  // grows to 10.
  long q = left < t ? left : t;
  long p = before < t + 5 - q ? before : t + 5 - q;
  if (q + p < t + 5 && q < left) q = left < t + 5 - p ? left : t + 5 - p;

  SV* text = sv_new_temp();
  re_describe_node(text, node);
  int32_t text_len = 0;
  const char* desc = sv_string_of(text, &text_len);

  std::fprintf(stderr, "%4i <%s%.*s%s%s%s%.*s%s>%*s|%3d:%*s%s\n", static_cast<int>(before),
               colour(2), static_cast<int>(p), locinput - p, colour(3), colours_on ? "" : "> <",
               colour(0), static_cast<int>(q), locinput, colour(1), static_cast<int>(16 - q - p),
               "", static_cast<int>(node - st.program), 2 * TN_regex_depth, "", desc);
}

void re_trace_set_mark() {
  std::fprintf(stderr, "  Setting an EVAL scope, savestack=%i\n", static_cast<int>(TN_save_top));
}

// Prints nothing when the save stack is already at the mark.
void re_trace_clear_mark(int32_t mark) {
  if (mark != TN_save_top)
    std::fprintf(stderr, "  Clearing an EVAL scope, savestack=%i..%i\n", static_cast<int>(mark),
                 static_cast<int>(TN_save_top));
}
