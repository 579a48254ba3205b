// The overloading dispatcher: finds the method for an operation from the
// operands' tables (direct, assignment variant, the other operand's, built
// from other methods, nomethod), honours the fallback policy, copies a
// shared object before an in-place change, and calls the method on a
// stack level of its own.
#include <string>

#include "core/callsub.h"
#include "core/context.h"
#include "core/debug.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "values/overload.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

using namespace ovl_index;

// What happens to the method's result before it is answered.
enum class after { plain, compare, negate, store_incdec, copy };

// The reference must point to a blessed referent, since the stash is followed without a check. A
// stash without a name gives an empty string, so the result can go straight to a %s.
const char* package_of(SV* ref) {
  const char* name = sv_hv(sv_STASH(sv_RV(ref)))->NAME;
  return name ? name : "";
}

// False for a missing table as well as for the policy OFF, so callers may pass an operand's table
// without testing it first.
bool autogenerates(const overload_table* t) {
  return t && (t->fallback == ovl_fallback::UNSET || t->fallback == ovl_fallback::ON);
}

// Tries the candidates in the order given, so the order is the preference; -1 fills an unused
// place. When none has a method, found keeps its old value, which leaves off at -1 in the caller.
CV* first_of(const overload_table* t, int32_t a, int32_t b, int32_t c, int32_t* found) {
  for (int32_t op : {a, b, c}) {
    if (op >= 0 && t->methods[op]) {
      *found = op;
      return t->methods[op];
    }
  }
  return nullptr;
}

// Runs the method with (object, other, swap flag[, operation name]).
SV* call_method(CV* cv, SV* object, SV* other, SV* swap, const char* nomethod_name) {
  stack_level_push(SR_OVERLOAD);
  scope_enter();
  mark_push(TN_argstack_top);
  // Four slots cover the longest call: object, other, swap flag and, for nomethod, the operation
  // name.
  TN_argstack_top = argstack_room(TN_argstack_top, 4);
  argstack_push(object);
  argstack_push(other);
  argstack_push(swap);
  if (nomethod_name) argstack_push(sv_make_temp(sv_new_bytes(nomethod_name, 0)));
  const int32_t count = call_sub(cv, callf::SCALAR);
  // Read before the level it lies on is popped. A method that returns nothing yields the undefined
  // value, so the result is never null and overload_call can inspect it directly.
  SV* result = count > 0 ? *TN_argstack_top : &TN_sv_undef;
  scope_exit();
  stack_level_pop();
  return result;
}

// The default copy constructor: a new blessed copy of a plain referent.
SV* default_copy(SV* ref) {
  SV* referent = sv_RV(ref);
  // A referent that is itself a reference, or of a kind above SVt_PVMG, has no default copy; null
  // sends the caller on to nomethod or the fallback policy.
  if ((referent->FLAGS & ROK) || sv_kind(referent) > SVt_PVMG) return nullptr;
  SV* copy = sv_new_copy(referent);
  SV* holder = sv_reference_taking(copy);
  sv_bless_into(holder, sv_STASH(referent));
  // The holder exists only to bless the copy. This extra count keeps the copy alive when the
  // holder is released, and it passes to the caller.
  ++copy->REFCNT;
  sv_release(holder);
  return copy;
}

// Answers of comparisons built from <=> and cmp.
bool compare_answer(int32_t op, IV r) {
  // The sign of r orders left against right: for NUM_LT an r of -1 gives true and 0 gives false.
  // The default case serves the two not-equal operations.
  switch (op) {
    case NUM_LT: case STR_LT: return r < 0;
    case NUM_LE: case STR_LE: return r <= 0;
    case NUM_GT: case STR_GT: return r > 0;
    case NUM_GE: case STR_GE: return r >= 0;
    case NUM_EQ: case STR_EQ: return r == 0;
    default: return r != 0;
  }
}

// The text is passed as an argument to %s, so a percent sign in an operation name is printed
// rather than taken as a conversion.
[[noreturn]] void no_method_die(const std::string& text) { fatal_error("%s", text.c_str()); }

// Packages are looked up only for operands that have a table, since the others need not be blessed
// references.
std::string no_method_text(SV* l, SV* r, int32_t op, bool unary, const overload_table* lt,
                           const overload_table* rt) {
  return format_text("Operation `%s': no method found,%sargument %s%s%s%s",
                     TN_overload_names[op], unary ? "" : "\n\tleft ",
                     lt ? "in overloaded package " : "has no overloaded magic",
                     lt ? package_of(l) : "",
                     unary ? ""
                     : rt  ? ",\n\tright argument in overloaded package "
                           : ",\n\tright argument has no overloaded magic",
                     !unary && rt ? package_of(r) : "");
}

}  // namespace

// Each step runs only while no method has been found, so the order of the steps is the precedence.
// Null tells the caller to do the ordinary operation; a COPY answers the new referent itself, not
// a reference, with one count for the caller.
SV* overload_call(SV* l, SV* r, int32_t o, int32_t flags) {
  const bool unary = (flags & ovl::UNARY) != 0;
  int32_t a = (flags & ovl::ASSIGN_VARIANT) ? 1 : 0;
  // The assignment form sits right after its plain form: ADD is 6, so += asks for 7.
  const int32_t asked = o + a;
  overload_table* lt = (flags & ovl::NO_LEFT) ? nullptr : overload_table_of(l);
  overload_table* rt = (flags & ovl::NO_RIGHT) ? nullptr : overload_table_of(r);

  CV* cv = nullptr;
  int32_t off = -1;          // the operation whose method is used
  bool from_right = false;   // the method is the right operand's
  bool swapped = false;      // the method sees the operands swapped
  bool variant_used = false; // an assignment form served by the plain one
  bool nomethod = false;
  after post = after::plain;
  SV* object = l;
  SV* other = r;

  // 1. The left operand's own method.
  if (lt) {
    if ((cv = lt->methods[asked])) {
      off = asked;
    } else if (a && autogenerates(lt) && (cv = lt->methods[o])) {
      // For += with only a + method, off becomes 6 while asked is 7. That difference later keeps
      // the shared object from being copied, as + is expected to return a new value.
      off = o;
      variant_used = true;
    }
  }

  // 2. Unary operations built from other methods of the left table.
  const bool builds_unary = !cv && autogenerates(lt) && unary;
  if (builds_unary) {
    switch (o) {
      case INCREMENT:
      case DECREMENT: {
        const int32_t plain = o == INCREMENT ? ADD : SUBTRACT;
        // ++ becomes += 1 or, failing that, + 1, with TN_sv_yes as the 1. Only the plain form
        // needs its result stored back into the operand.
        cv = first_of(lt, plain + 1, plain, -1, &off);
        if (cv) {
          other = &TN_sv_yes;
          a = 1;
          if (off == plain) post = after::store_incdec;
        }
        break;
      }
      case BOOL: cv = first_of(lt, NUMBER, STRING, -1, &off); break;
      case STRING: cv = first_of(lt, NUMBER, BOOL, -1, &off); break;
      case NUMBER: cv = first_of(lt, STRING, BOOL, -1, &off); break;
      case NOT:
        cv = first_of(lt, BOOL, NUMBER, STRING, &off);
        if (cv) post = after::negate;
        break;
      // Built from a comparison with zero and a negation; both must be available or the case gives
      // up. NO_RIGHT keeps the nested call on the left table, and < is preferred to <=>. An
      // operand that is not below zero is returned as it is.
      case ABS: {
        const bool has_lt = lt->methods[NUM_LT] != nullptr;
        if (!has_lt && !lt->methods[NUM_CMP]) break;
        CV* neg = lt->methods[NEGATE];
        if (!neg && !lt->methods[SUBTRACT]) break;
        SV* zero = sv_make_temp(sv_new_integer(0));
        SV* answer = overload_call(l, zero, has_lt ? NUM_LT : NUM_CMP, ovl::NO_RIGHT);
        const bool below = answer && (has_lt ? sv_to_truth(answer) : sv_number_of(answer) < 0);
        if (!below) return l;
        if (neg) {
          cv = neg;
          off = NEGATE;
        } else {
          cv = lt->methods[SUBTRACT];
          off = SUBTRACT;
          other = zero;
          swapped = true;
        }
        break;
      }
      case NEGATE:
        // Negation is computed as 0 - operand: the method gets the operand first, 0 second and a
        // true swap flag, so 5 gives -5.
        if ((cv = lt->methods[SUBTRACT])) {
          off = SUBTRACT;
          other = sv_make_temp(sv_new_integer(0));
          swapped = true;
        }
        break;
      case COPY:
        if (SV* copy = default_copy(l)) return copy;
        break;
      default:
        break;
    }
  }

  // 3. The right operand's method for the plain operation.
  if (!cv && !builds_unary && rt && (cv = rt->methods[o])) {
    off = o;
    from_right = swapped = true;
  }

  // 4. Comparisons from <=> and cmp; concatenation and repetition fall
  // back to the ordinary operation.
  if (!cv && !unary) {
    overload_table* t = autogenerates(lt) ? lt : autogenerates(rt) ? rt : nullptr;
    if (t) {
      if (o >= REPEAT && o <= CONCAT_ASSIGN) return nullptr;
      if (o >= NUM_LT && o <= NUM_NE) off = NUM_CMP;
      else if (o >= STR_LT && o <= STR_NE) off = STR_CMP;
      // For a < b, off becomes NUM_CMP and a result of -1 makes compare_answer true. With the
      // right operand's method the sign is not reversed here: the method is told of the swap and
      // has to answer for the original order.
      if (off >= 0 && (cv = t->methods[off])) {
        post = after::compare;
        if (t != lt) from_right = swapped = true;
      } else {
        // Undoes the guess made above, so that off names an operation only when its method was
        // found.
        off = -1;
      }
    }
  }

  // 5. nomethod, 6. nothing at all.
  if (!cv) {
    if (lt && lt->methods[NOMETHOD]) {
      cv = lt->methods[NOMETHOD];
    } else if (rt && rt->methods[NOMETHOD]) {
      cv = rt->methods[NOMETHOD];
      from_right = swapped = true;
    }
    if (!cv) {
      const std::string text = no_method_text(l, r, asked, unary, lt, rt);
      const overload_table* last = rt ? rt : lt;
      // Only ON lets the caller carry on with the ordinary operation; OFF and UNSET end in the
      // fatal error. When both operands have tables, the right one's policy is used.
      if (last && last->fallback == ovl_fallback::ON) {
        if (TN_debug_flags & dbg::o) debug_printf("%s\n", text.c_str());
        return nullptr;
      }
      no_method_die(text);
    }
    nomethod = true;
    // Because off now differs from asked, a nomethod call never counts as an in-place change, and
    // the shared object is not copied for it.
    off = NOMETHOD;
  }

  if (!nomethod && (TN_debug_flags & dbg::o)) {
    const bool initially = off != asked;
    debug_printf("Overloaded operator `%s'%s%s%s:\n\tmethod%s found%s in package %s%s\n",
                 TN_overload_names[off], initially ? " (initially `" : "",
                 initially ? TN_overload_names[asked] : "", initially ? "')" : "",
                 unary ? "" : from_right ? " for right argument" : " for left argument",
                 unary ? " for argument" : "", package_of(from_right ? r : l),
                 variant_used ? ",\n\tassignment variant used" : "");
  }

  // An in-place change of an object another variable shares works on a copy.
  const bool mutator = (off == asked && (a || o == INCREMENT || o == DECREMENT)) ||
                       ((o == INCREMENT || o == DECREMENT) &&
                        (off == ADD_ASSIGN || off == SUBTRACT_ASSIGN));
  // After b = a, both hold the same referent with a count of 2, and a += through a += method would
  // change b too. The nested call asks for COPY; if it answers null, the operand keeps its shared
  // referent.
  if (mutator && !from_right && (l->FLAGS & ROK) && sv_RV(l)->REFCNT > 1) {
    if (SV* copy = overload_call(l, &TN_sv_undef, COPY, ovl::NO_RIGHT | ovl::UNARY)) {
      // The new referent is in place before the old one is released, so the operand never points
      // at something already freed. The count that came with the copy now belongs to the operand.
      SV* old = sv_RV(l);
      sv_RV(l) = copy;
      sv_release(old);
    }
  }
  if (off == COPY) post = after::copy;

  if (from_right) {
    object = r;
    other = l;
  }
  // Three states: true for exchanged operands, undefined for an assignment form, false otherwise.
  // Exchange wins, so a += served by the right operand passes true.
  SV* swap = swapped ? &TN_sv_yes : a ? &TN_sv_undef : &TN_sv_no;
  SV* result = call_method(cv, object, other, swap, nomethod ? TN_overload_names[asked] : nullptr);

  switch (post) {
    case after::compare:
      return compare_answer(o, sv_integer_of(result)) ? &TN_sv_yes : &TN_sv_no;
    case after::negate:
      return sv_to_truth(result) ? &TN_sv_no : &TN_sv_yes;
    case after::store_incdec:
      // A method may return the operand itself, which then needs no assignment.
      if (result != l) sv_assign(l, result);
      return l;
    case after::copy:
      if (!(result->FLAGS & ROK)) fatal_error("Copy method did not return a reference");
      // The count is raised for the caller, matching what default_copy hands over, so both kinds
      // of copy can be stored in the same way.
      ++sv_RV(result)->REFCNT;
      return sv_RV(result);
    case after::plain:
      break;
  }
  return result;
}
