// The hook tables of the magic letters and the map from letter to table.
#include <array>

#include "values/mg_hooks.h"

// Slots: get, set, len, clear, free.
const magic_hook_table TN_magic_hooks_special = {magic_get_special, magic_set_special,
                                                 magic_length_special, nullptr, nullptr};
const magic_hook_table TN_magic_hooks_env = {nullptr, magic_rebuild_environ, nullptr,
                                             magic_empty_environ, nullptr};
const magic_hook_table TN_magic_hooks_env_elem = {nullptr, magic_set_env_entry, nullptr,
                                                  magic_clear_env_entry, nullptr};
// All five slots are null, so the letter S is known and has a table, yet the table supplies no
// hook for any event. A caller gets a non-null table here, unlike for L, c and ~, and still has to
// expect empty slots.
const magic_hook_table TN_magic_hooks_sig = {nullptr, nullptr, nullptr, nullptr, nullptr};
const magic_hook_table TN_magic_hooks_sig_elem = {magic_signal_read, magic_signal_write, nullptr,
                                                  magic_signal_forget, nullptr};
// The len slot answers the last index, not the size: tie_fetch_size subtracts one from what
// FETCHSIZE returns, so a size of 3 gives 2 and a size of 0 gives -1.
const magic_hook_table TN_magic_hooks_tied = {nullptr, nullptr, tie_fetch_size, tie_clear,
                                              nullptr};
// Shared by the rows p and q. One table can serve both because tie_call_method looks at the record
// itself: it pushes a key when PTR is set to one or, for p alone, the integer in LEN, so a q
// record without PTR passes just its object. The clear slot calls DELETE, not CLEAR.
const magic_hook_table TN_magic_hooks_tied_elem = {tie_fetch, tie_store, nullptr, tie_delete,
                                                   nullptr};
const magic_hook_table TN_magic_hooks_breakpoint = {nullptr, magic_set_breakpoint, nullptr,
                                                    nullptr, nullptr};
// Set and clear share one function, so emptying the variable is treated as the same kind of change
// as assigning to it.
const magic_hook_table TN_magic_hooks_isa = {nullptr, magic_isa_changed, nullptr,
                                             magic_isa_changed, nullptr};
const magic_hook_table TN_magic_hooks_isa_elem = {nullptr, magic_isa_changed, nullptr, nullptr,
                                                  nullptr};
const magic_hook_table TN_magic_hooks_array_last = {magic_get_array_last, magic_set_array_last,
                                                    nullptr, nullptr, nullptr};
const magic_hook_table TN_magic_hooks_glob = {magic_get_glob_text, magic_set_glob_alias, nullptr,
                                              nullptr, nullptr};
const magic_hook_table TN_magic_hooks_match_pos = {nullptr, magic_reset_match_pos, nullptr,
                                                   nullptr, nullptr};
const magic_hook_table TN_magic_hooks_keys = {magic_get_key_count, magic_set_key_count, nullptr,
                                              nullptr, nullptr};
const magic_hook_table TN_magic_hooks_taint = {magic_taint_read, magic_taint_write, nullptr,
                                               nullptr, nullptr};
const magic_hook_table TN_magic_hooks_substr = {magic_substring_read, magic_substring_write,
                                                nullptr, nullptr, nullptr};
const magic_hook_table TN_magic_hooks_vec = {magic_get_bit_field, magic_set_bit_field, nullptr,
                                             nullptr, nullptr};
const magic_hook_table TN_magic_hooks_pos = {magic_get_match_pos, magic_set_match_pos, nullptr,
                                             nullptr, nullptr};
const magic_hook_table TN_magic_hooks_search_table = {nullptr, magic_forget_search_table,
                                                      nullptr, nullptr, nullptr};
const magic_hook_table TN_magic_hooks_format = {nullptr, magic_forget_format, nullptr, nullptr,
                                                nullptr};
const magic_hook_table TN_magic_hooks_user = {magic_get_user, magic_set_user, nullptr, nullptr,
                                              nullptr};
const magic_hook_table TN_magic_hooks_deferred_elem = {
    magic_deferred_elem_read, magic_deferred_elem_write, nullptr, nullptr, nullptr};
// Only the free slot is filled: this magic does nothing on reads or writes and is there for the
// release when the record goes away.
const magic_hook_table TN_magic_hooks_regex = {nullptr, nullptr, nullptr, nullptr,
                                               magic_release_regex};
const magic_hook_table TN_magic_hooks_collation = {nullptr, magic_forget_collation_key, nullptr,
                                                   nullptr, nullptr};
// The same function stands in the set and free slots, so losing the magic counts as a change just
// as a write does.
const magic_hook_table TN_magic_hooks_overload = {nullptr, magic_overload_changed, nullptr,
                                                  nullptr, magic_overload_changed};
const magic_hook_table TN_magic_hooks_overload_elem = {nullptr, magic_overload_changed, nullptr,
                                                       nullptr, magic_overload_changed};

namespace {

// One row of the letter map. The two remaining fields are what mg_letter_info hands out for the
// letter.
struct magic_letter {
  char letter;
  // Null is a valid answer for a known letter, as for L, c and ~; it does not mean that the letter
  // is refused.
  const magic_hook_table* hooks;  // null: no table
  // True for L and ~, which have no table from which a flag could be worked out. The letter c has
  // no table either but keeps this false, so a null table alone does not imply the mark.
  bool marks_rmg;                 // the letter sets RMG by itself
};

// Every letter magic knows; any other is refused at attach.
constexpr magic_letter kLetters[] = {
    {'\0', &TN_magic_hooks_special, false},
    {'E', &TN_magic_hooks_env, false},
    {'e', &TN_magic_hooks_env_elem, false},
    {'S', &TN_magic_hooks_sig, false},
    {'s', &TN_magic_hooks_sig_elem, false},
    {'P', &TN_magic_hooks_tied, false},
    {'p', &TN_magic_hooks_tied_elem, false},
    {'q', &TN_magic_hooks_tied_elem, false},
    {'L', nullptr, true},
    {'l', &TN_magic_hooks_breakpoint, false},
    {'I', &TN_magic_hooks_isa, false},
    {'i', &TN_magic_hooks_isa_elem, false},
    {'#', &TN_magic_hooks_array_last, false},
    {'*', &TN_magic_hooks_glob, false},
    {'g', &TN_magic_hooks_match_pos, false},
    {'k', &TN_magic_hooks_keys, false},
    {'t', &TN_magic_hooks_taint, false},
    {'x', &TN_magic_hooks_substr, false},
    {'v', &TN_magic_hooks_vec, false},
    {'.', &TN_magic_hooks_pos, false},
    {'B', &TN_magic_hooks_search_table, false},
    {'f', &TN_magic_hooks_format, false},
    {'U', &TN_magic_hooks_user, false},
    {'y', &TN_magic_hooks_deferred_elem, false},
    {'r', &TN_magic_hooks_regex, false},
    {'o', &TN_magic_hooks_collation, false},
    {'A', &TN_magic_hooks_overload, false},
    {'a', &TN_magic_hooks_overload_elem, false},
    {'c', nullptr, false},
    {'~', nullptr, true},
};
// Row numbers are stored as int8_t in the index, so the table must stay within 128 rows; a higher
// number would turn negative and read as an unknown letter.
constexpr int kLetterCount = static_cast<int>(sizeof kLetters / sizeof kLetters[0]);

// Byte value to row of kLetters, -1 for an unknown letter.
constexpr std::array<int8_t, 256> build_letter_index() {
  // The braces are needed for more than tidiness: before C++20 a constexpr function may not
  // declare an uninitialized variable.
  std::array<int8_t, 256> index{};
  // Zero cannot stand for unknown, because row 0 is the real entry of the letter '\0'; hence the
  // fill with -1 before the rows are entered.
  for (int8_t& row : index) row = -1;
  // A letter listed twice would silently keep its later row. The cast to unsigned char keeps the
  // subscript within 0 to 255 where plain char is signed.
  for (int i = 0; i < kLetterCount; ++i)
    index[static_cast<unsigned char>(kLetters[i].letter)] = static_cast<int8_t>(i);
  return index;
}
// Built at compile time, so lookups made while other static objects are being constructed already
// see the finished index.
constexpr std::array<int8_t, 256> kLetterIndex = build_letter_index();

}  // namespace

// Returns false for an unknown letter and then leaves both outputs untouched, so callers must test
// the result before reading them. For 'E' the index gives row 1, hence the env table and false;
// for 'L' it gives a null table and true.
bool mg_letter_info(int letter, const magic_hook_table** hooks, bool* marks_rmg) {
  // Checked before the cast to size_t, which would turn a negative letter into a huge subscript. A
  // character above 127 passed as a signed char arrives negative and is refused here.
  if (letter < 0 || letter > 255) return false;
  const int row = kLetterIndex[static_cast<size_t>(letter)];
  if (row < 0) return false;
  *hooks = kLetters[row].hooks;
  *marks_rmg = kLetters[row].marks_rmg;
  return true;
}
