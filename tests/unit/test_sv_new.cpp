// Temporaries, constructors, references, blessing and pointer objects.
#include <gtest/gtest.h>

#include <string>

#include "core/memory.h"
#include "core/stacks.h"
#include "tests/unit/value_stash_support.h"
#include "tests/unit/value_test_support.h"
#include "values/pointer_objects.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

using NewValues = IsolatedValues;

// Checks how values are made, copied, referred to, blessed and tied to C records, and who holds
// the counts along the way. A new temporary's count belongs to the temporaries stack, a reference
// owns one count on its referent, and a blessed value owns one on its package. Many tests end by
// releasing what they hold and comparing TN_live_sv_count or a package's count, so a count lost or
// taken twice shows up. Pointer objects store an integer handle that is looked up in a
// process-wide table; tests that register a record also forget it, so no entry is left behind.
std::string text_of(SV* sv) { return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))); }

// ---- Temporaries ----

TEST_F(NewValues, ReleaseKeepsTheTemporariesUpToTheWatermark) {
  SV* kept[2] = {sv_new_temp(), sv_new_temp()};
  // Top is now 1, so entries 0 and 1 are kept and the three pushed next, at 2 to 4, are released.
  TN_temps_watermark = TN_temps_top;
  SV* dropped[3] = {sv_new_temp(), sv_new_temp(), sv_new_temp()};
  release_temps();
  EXPECT_EQ(TN_temps_top, 1);
  for (SV* sv : kept) EXPECT_NE(sv->FLAGS & TEMP, 0u);
  for (SV* sv : dropped) EXPECT_TRUE(sv_is_free(sv));
  EXPECT_EQ(TN_live_sv_count, 2);
  // -1 lies below the first entry, so the next release empties the stack.
  TN_temps_watermark = -1;
  release_temps();
  EXPECT_EQ(TN_live_sv_count, 0);
}

TEST_F(NewValues, ATemporaryCopyLeavesTheSourceAlone) {
  SV* src = sv_new_bytes("original", 0);
  // The new head is pushed on the temporaries stack, which owns its count; the test therefore
  // releases only src.
  SV* copy = sv_temp_copy(src);
  EXPECT_NE(copy, src);
  EXPECT_EQ(TN_temps[TN_temps_top], copy);
  EXPECT_NE(copy->FLAGS & TEMP, 0u);
  EXPECT_EQ(copy->REFCNT, 1u);
  EXPECT_EQ(text_of(copy), "original");
  EXPECT_NE(sv_PV(copy), sv_PV(src));
  EXPECT_EQ(text_of(src), "original");
  EXPECT_EQ(src->FLAGS & TEMP, 0u);
  sv_release(src);
}

// ---- Constructors ----

TEST_F(NewValues, ACopyOfATemporaryLeavesItsStringIntact) {
  SV* temp = sv_new_temp();
  sv_set_text(temp, "keep me");
  char* buffer = sv_PV(temp);
  // Copying from a value marked TEMP could take over its buffer, so TEMP is off during the copy
  // and put back afterwards.
  SV* copy = sv_new_copy(temp);
  EXPECT_EQ(text_of(copy), "keep me");
  EXPECT_EQ(sv_PV(temp), buffer) << "the buffer was not taken over";
  EXPECT_EQ(text_of(temp), "keep me");
  EXPECT_NE(temp->FLAGS & TEMP, 0u) << "TEMP is set again";
  EXPECT_EQ(copy->FLAGS & TEMP, 0u);
  EXPECT_EQ(copy->REFCNT, 1u);
  sv_release(copy);
}

TEST_F(NewValues, CopyingNullOrAFreedHead) {
  EXPECT_EQ(sv_new_copy(nullptr), nullptr);
  SV* gone = sv_new_integer(1);
  sv_release(gone);
  // Starts as non-null so that the null check below proves the call returned null.
  SV* result = &TN_sv_yes;
  EXPECT_EQ(stderr_of([&] { result = sv_new_copy(gone); }),
            "semi-panic: attempt to dup freed string.\n");
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(TN_live_sv_count, 0);
}

TEST_F(NewValues, CopiesOfEachScalarForm) {
  // The explicit length 3 keeps the NUL inside the string, which a search for the terminator would
  // cut to one character.
  SV* sources[] = {sv_new_integer(-7), sv_new_number(0.25), sv_new_bytes("s\0t", 3),
                   new_value()};
  for (SV* src : sources) {
    SV* copy = sv_new_copy(src);
    EXPECT_EQ(copy->FLAGS & SV_DEFINED_BITS, src->FLAGS & SV_DEFINED_BITS);
    if (src->FLAGS & IOK) {
      EXPECT_EQ(sv_IV(copy), sv_IV(src));
    }
    if (src->FLAGS & NOK) {
      EXPECT_EQ(sv_NV(copy), sv_NV(src));
    }
    if (src->FLAGS & POK) {
      EXPECT_EQ(text_of(copy), text_of(src));
    }
    sv_release(copy);
    sv_release(src);
  }
  EXPECT_EQ(TN_live_sv_count, 0);
}

TEST_F(NewValues, FormattedValue) {
  SV* sv = sv_new_formatted("%s=%d (%x)", "n", 42, 255u);
  EXPECT_EQ(text_of(sv), "n=42 (ff)");
  EXPECT_EQ(sv->REFCNT, 1u);
  EXPECT_NE(sv->FLAGS & POK, 0u);
  sv_release(sv);
  SV* plain = sv_new_formatted("no directives");
  EXPECT_EQ(text_of(plain), "no directives");
  sv_release(plain);
}

// FLAGS also holds the kind, so equal flags mean the constructor picked the same kind as a store
// into a blank value. The integer list takes in both 32-bit ends.
TEST_F(NewValues, IntegerAndNumberConstructorsMatchTheStores) {
  for (IV iv : {0, 1, -1, INT32_MAX, INT32_MIN}) {
    SV* made = sv_new_integer(iv);
    SV* stored = new_value();
    sv_set_integer(stored, iv);
    EXPECT_EQ(made->FLAGS, stored->FLAGS);
    EXPECT_EQ(sv_IV(made), sv_IV(stored));
    sv_release(made);
    sv_release(stored);
  }
  for (NV nv : {0.0, -0.0, 1.5, 1e300}) {
    SV* made = sv_new_number(nv);
    SV* stored = new_value();
    sv_set_number(stored, nv);
    EXPECT_EQ(made->FLAGS, stored->FLAGS);
    EXPECT_EQ(sv_NV(made), sv_NV(stored));
    sv_release(made);
    sv_release(stored);
  }
}

// ---- References ----

TEST_F(NewValues, TakingAReferenceMovesTheCountAddingOneDoesNot) {
  SV* target = sv_new_temp();
  // The count stays at 1: it now belongs to the reference instead of the stack. TEMP has to be
  // cleared, because releasing the last count of a value still marked TEMP is refused as
  // premature.
  SV* taking = sv_reference_taking(target);
  EXPECT_EQ(target->REFCNT, 1u);
  EXPECT_EQ(target->FLAGS & TEMP, 0u) << "a referent is no temporary";
  EXPECT_EQ(taking->FLAGS, SVt_RV | ROK);
  EXPECT_EQ(sv_RV(taking), target);
  SV* adding = sv_reference_to(target);
  EXPECT_EQ(target->REFCNT, 2u);
  EXPECT_EQ(sv_reference_to(nullptr)->FLAGS & ROK, ROK);
  TN_temps[TN_temps_top] = nullptr;  // the stack's entry gave its count to the reference
  sv_release(taking);
  sv_release(adding);
  EXPECT_TRUE(sv_is_free(target));
}

TEST_F(NewValues, DroppingTheOnlyReferenceDefersTheFreeingToTheNextRelease) {
  SV* target = sv_new_bytes("still readable", 0);
  SV* ref = sv_reference_taking(target);
  ref->FLAGS |= OVERLOAD;
  // The referent's count is 1, so instead of freeing it at once sv_drop_ref hands that count to
  // the temporaries stack; code still using the text can go on until release_temps.
  sv_drop_ref(ref);
  EXPECT_EQ(ref->FLAGS & (ROK | OVERLOAD), 0u);
  EXPECT_EQ(sv_RV(ref), nullptr);
  EXPECT_FALSE(sv_is_free(target));
  EXPECT_EQ(TN_temps[TN_temps_top], target);
  EXPECT_EQ(text_of(target), "still readable");
  release_temps();
  EXPECT_TRUE(sv_is_free(target));
  sv_release(ref);
}

// Deferral applies only to a last count on a writable referent. With count 2 the drop just leaves
// 1, and a read-only referent at 1 is freed on the spot; in both cases the stack stays empty at
// -1.
TEST_F(NewValues, DroppingASharedOrReadOnlyReferentReleasesItAtOnce) {
  SV* shared = sv_new_integer(1);
  SV* ref = sv_reference_to(shared);
  sv_drop_ref(ref);
  EXPECT_EQ(shared->REFCNT, 1u);
  EXPECT_EQ(TN_temps_top, -1);

  SV* constant = sv_new_integer(2);
  constant->FLAGS |= READONLY;
  SV* ref2 = sv_reference_taking(constant);
  sv_drop_ref(ref2);
  EXPECT_TRUE(sv_is_free(constant));
  EXPECT_EQ(TN_temps_top, -1);
  sv_release(shared);
  sv_release(ref);
  sv_release(ref2);
}

// Whatever the holder had is discarded: a plain value, a string buffer, a buffer cut at the front,
// or a count on another value. The new value's single count belongs to the holder, so releasing
// the holder frees it.
TEST_F(NewValues, ReferringToANewValue) {
  SV* old_target = sv_new_integer(9);
  struct Case {
    const char* name;
    SV* holder;
  };
  const Case cases[] = {
      {"undefined", new_value()},
      {"integer", sv_new_integer(3)},
      {"string", sv_new_bytes("a string buffer", 0)},
      {"offset string", offset_string("cut at the front", 4)},
      {"reference", sv_reference_to(old_target)},
  };
  for (const Case& c : cases) {
    SV* holder = c.holder;
    holder->FLAGS |= OVERLOAD;
    SV* value = sv_refer_to_new_value(holder, nullptr);
    // Kinds are ordered, so a holder with a bigger body, such as a string, may keep it and is not
    // forced down to SVt_RV.
    EXPECT_GE(sv_kind(holder), SVt_RV) << c.name;
    // OOK must go with the text, or the offset of the discarded buffer would still be believed.
    EXPECT_EQ(holder->FLAGS & (SV_DEFINED_BITS | OVERLOAD | OOK), ROK) << c.name;
    EXPECT_EQ(sv_RV(holder), value) << c.name;
    EXPECT_EQ(value->REFCNT, 1u) << c.name;
    EXPECT_EQ(value->FLAGS, 0u) << c.name;
    sv_release(holder);
    EXPECT_TRUE(sv_is_free(value)) << c.name;
  }
  // The held reference was dropped through the temporaries.
  EXPECT_EQ(old_target->REFCNT, 1u);
  sv_release(old_target);
  EXPECT_EQ(TN_live_sv_count, 0);
}

// The refusal has to leave no new value behind: one made before the die would have no owner to
// release it, and the live count would show it.
TEST_F(NewValues, AReadOnlyHolderIsRefusedWithoutLeavingAValue) {
  SV* holder = sv_new_integer(1);
  holder->FLAGS |= READONLY;
  const int32_t live = TN_live_sv_count;
  EXPECT_EQ(die_text([&] { sv_refer_to_new_value(holder, nullptr); }),
            "Modification of a read-only value attempted");
  EXPECT_EQ(TN_live_sv_count, live);
  EXPECT_EQ(sv_IV(holder), 1);
  holder->FLAGS &= ~READONLY;
  sv_release(holder);
}

TEST_F(NewValues, ReferenceToANewInteger) {
  SV* holder = sv_new_bytes("x", 0);
  EXPECT_EQ(sv_set_ref_integer(holder, nullptr, -5), holder);
  SV* value = sv_RV(holder);
  EXPECT_EQ(value->FLAGS & SV_DEFINED_BITS, SV_INT_PAIR);
  EXPECT_EQ(sv_IV(value), -5);
  sv_release(holder);
  EXPECT_EQ(TN_live_sv_count, 0);
}

// A null record yields no reference at all: the holder becomes undefined and no handle is
// registered, even though a class name was given.
TEST_F(NewValues, APointerObjectWithANullPointerIsUndefined) {
  SV* holder = sv_reference_taking(sv_new_integer(1));
  const int32_t handles = pointer_object_live_count();
  EXPECT_EQ(sv_set_ref_pointer(holder, "POSIX::SigSet", nullptr), holder);
  EXPECT_EQ(holder->FLAGS & SV_DEFINED_BITS, 0u);
  EXPECT_EQ(pointer_object_live_count(), handles);
  // The old integer lost its last reference and is waiting on the temporaries stack, so it must be
  // swept before the live count can reach 0.
  release_temps();
  sv_release(holder);
  EXPECT_EQ(TN_live_sv_count, 0);
}

// The integer inside is a key into the table, so the pointer comes only from a lookup. Releasing
// the object returns the record to the caller and forgets the handle, after which a lookup gives
// null; the record itself, a local here, is not freed.
TEST_F(NewValues, APointerObjectHoldsAHandleNotTheAddress) {
  int record = 0;
  SV* holder = new_value();
  sv_set_ref_pointer(holder, nullptr, &record);
  ASSERT_NE(holder->FLAGS & ROK, 0u);
  SV* value = sv_RV(holder);
  ASSERT_NE(value->FLAGS & IOK, 0u);
  const IV handle = sv_IV(value);
  EXPECT_GT(handle, 0);
  EXPECT_EQ(pointer_object_find(handle, nullptr), &record);
  EXPECT_EQ(pointer_object_record(holder, "", "obj"), &record);
  EXPECT_EQ(pointer_object_release(holder, "", "obj"), &record);
  EXPECT_EQ(pointer_object_find(handle, ""), nullptr);
  sv_release(holder);
}

// ---- Blessing ----

TEST_F(NewValues, BlessingMovesTheReferentBetweenPackages) {
  HV* first = make_stash("First");
  HV* second = make_stash("Second");
  const int32_t objects = TN_object_count;
  SV* target = sv_new_integer(4);
  SV* ref = sv_reference_taking(target);
  ref->FLAGS |= OVERLOAD;

  EXPECT_EQ(sv_bless_into(ref, first), ref);
  // A plain integer has no place for a package pointer, so blessing raises it to SVt_PVMG and
  // carries the integer over.
  EXPECT_EQ(sv_kind(target), SVt_PVMG);
  EXPECT_NE(target->FLAGS & OBJECT, 0u);
  EXPECT_EQ(target->FLAGS & IOK, IOK) << "the value itself is unchanged";
  EXPECT_EQ(sv_IV(target), 4);
  EXPECT_EQ(sv_STASH(target), first);
  EXPECT_EQ(first->REFCNT, 2u);
  EXPECT_EQ(TN_object_count, objects + 1);
  EXPECT_EQ(ref->FLAGS & OVERLOAD, 0u) << "no package uses overloading";
  EXPECT_STREQ(sv_kind_name(target, true), "First");
  EXPECT_STREQ(sv_kind_name(target, false), "SCALAR");

  // The referent gives up its count on First, 2 to 1, and takes one on Second, 1 to 2.
  sv_bless_into(ref, second);
  EXPECT_EQ(sv_STASH(target), second);
  EXPECT_EQ(first->REFCNT, 1u);
  EXPECT_EQ(second->REFCNT, 2u);
  EXPECT_EQ(TN_object_count, objects + 1) << "the second blessing counts no new object";

  sv_bless_into(ref, second);
  EXPECT_EQ(second->REFCNT, 2u) << "blessing again into the same package";

  sv_release(ref);
  EXPECT_EQ(TN_object_count, objects);
  free_stash(first);
  free_stash(second);
}

TEST_F(NewValues, BlessingAnIoValueCountsNoObject) {
  HV* stash = make_stash("IO::Handle");
  SV* io = new_value();
  sv_raise_type(io, SVt_PVIO);
  // A standard stream is not closed when the value is released.
  sv_io(io)->IFP = stdin;
  SV* ref = sv_reference_taking(io);
  const int32_t objects = TN_object_count;
  sv_bless_into(ref, stash);
  EXPECT_EQ(TN_object_count, objects);
  EXPECT_NE(io->FLAGS & OBJECT, 0u);
  EXPECT_STREQ(sv_kind_name(io, false), "UNKNOWN");
  EXPECT_STREQ(sv_kind_name(io, true), "IO::Handle");
  sv_release(ref);
  EXPECT_EQ(TN_object_count, objects);
  free_stash(stash);
}

TEST_F(NewValues, BlessingRefusals) {
  HV* stash = make_stash("Pkg");
  SV* plain = sv_new_integer(1);
  EXPECT_EQ(die_text([&] { sv_bless_into(plain, stash); }), "Can't bless non-reference value");
  SV* ref = sv_reference_taking(sv_new_integer(2));
  sv_RV(ref)->FLAGS |= READONLY;
  EXPECT_EQ(die_text([&] { sv_bless_into(ref, stash); }),
            "Modification of a read-only value attempted");
  // The refused calls set no OBJECT flag and took no count on the package.
  EXPECT_EQ(sv_RV(ref)->FLAGS & OBJECT, 0u);
  EXPECT_EQ(stash->REFCNT, 1u);
  sv_release(plain);
  sv_release(ref);
  free_stash(stash);
}

TEST_F(NewValues, ObjectTests) {
  HV* stash = make_stash("Exact::Name");
  SV* object_ref = sv_reference_taking(new_value());
  sv_bless_into(object_ref, stash);
  SV* plain_ref = sv_reference_taking(sv_new_integer(1));
  SV* not_ref = sv_new_bytes("Exact::Name", 0);

  struct Case {
    const char* name;
    SV* sv;
    bool object;
    bool exact;
  };
  const Case cases[] = {
      {"null", nullptr, false, false},
      {"object", object_ref, true, true},
      {"unblessed reference", plain_ref, false, false},
      {"a string naming the class", not_ref, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sv_refers_to_object(c.sv), c.object) << c.name;
    EXPECT_EQ(sv_is_exact_class(c.sv, "Exact::Name"), c.exact) << c.name;
  }
  EXPECT_FALSE(sv_is_exact_class(object_ref, "Exact"));
  EXPECT_FALSE(sv_is_exact_class(object_ref, "Exact::Name::More"));
  for (SV* sv : {object_ref, plain_ref, not_ref}) sv_release(sv);
  free_stash(stash);
}

// ---- The pointer-object table ----

TEST_F(NewValues, PointerObjectTableRefusesForgedAndStaleHandles) {
  int set_record = 0;
  int termios_record = 0;
  const IV set = pointer_object_register(&set_record, "POSIX::SigSet");
  const IV termios = pointer_object_register(&termios_record, "POSIX::Termios");
  EXPECT_NE(set, termios);
  EXPECT_EQ(pointer_object_find(set, "POSIX::SigSet"), &set_record);
  EXPECT_EQ(pointer_object_find(set, "POSIX::Termios"), nullptr) << "another class";
  EXPECT_EQ(pointer_object_find(termios, "POSIX::Termios"), &termios_record);
  // Numbers that were never handed out, zero and negatives included, give null.
  EXPECT_EQ(pointer_object_find(0, "POSIX::SigSet"), nullptr);
  EXPECT_EQ(pointer_object_find(-set, "POSIX::SigSet"), nullptr);
  EXPECT_EQ(pointer_object_find(termios + 1000, "POSIX::Termios"), nullptr);

  EXPECT_EQ(pointer_object_forget(set, "POSIX::Termios"), nullptr) << "wrong class forgets nothing";
  EXPECT_EQ(pointer_object_forget(set, "POSIX::SigSet"), &set_record);
  EXPECT_EQ(pointer_object_find(set, "POSIX::SigSet"), nullptr) << "stale";
  EXPECT_EQ(pointer_object_forget(set, "POSIX::SigSet"), nullptr) << "forgotten once only";

  // A handle is never handed out again, so a stale one stays stale.
  int again = 0;
  const IV next = pointer_object_register(&again, "POSIX::SigSet");
  EXPECT_GT(next, termios);
  EXPECT_EQ(pointer_object_find(set, "POSIX::SigSet"), nullptr);
  // Both remaining entries are removed so that the process-wide table no longer holds the
  // addresses of these locals.
  EXPECT_EQ(pointer_object_forget(next, "POSIX::SigSet"), &again);
  EXPECT_EQ(pointer_object_forget(termios, "POSIX::Termios"), &termios_record);
}

TEST_F(NewValues, PointerObjectUsersDieCleanlyOnBadObjects) {
  int record = 0;
  const IV handle = pointer_object_register(&record, "POSIX::SigSet");
  // The object as the class's constructor makes it, minus the blessing
  // (the table does not look at it).
  SV* good = sv_set_ref_integer(new_value(), nullptr, handle);
  EXPECT_EQ(pointer_object_record(good, "POSIX::SigSet", "sigset"), &record);

  SV* not_ref = sv_new_integer(handle);
  EXPECT_EQ(die_text([&] { pointer_object_record(not_ref, "POSIX::SigSet", "sigset"); }),
            "sigset is not a reference");
  // handle + 77 has not been issued, as handles go upwards and this one is the latest.
  SV* forged = sv_set_ref_integer(new_value(), nullptr, handle + 77);
  EXPECT_EQ(die_text([&] { pointer_object_record(forged, "POSIX::SigSet", "sigset"); }),
            "sigset is not a valid POSIX::SigSet object");
  EXPECT_EQ(die_text([&] { pointer_object_record(good, "POSIX::Termios", "termios_ref"); }),
            "termios_ref is not a valid POSIX::Termios object");
  // An array has no integer to read a handle from, so a reference to one must be turned away with
  // the same message as a bad handle.
  SV* aggregate_ref = sv_reference_taking(new_value());
  sv_raise_type(sv_RV(aggregate_ref), SVt_PVAV);
  EXPECT_EQ(die_text([&] { pointer_object_record(aggregate_ref, "POSIX::SigSet", "sigset"); }),
            "sigset is not a valid POSIX::SigSet object");

  // Takes the handle out of the table while good still holds its number, so a second release, or a
  // plain lookup, dies instead of returning the record again.
  EXPECT_EQ(pointer_object_release(good, "POSIX::SigSet", "sigset"), &record);
  EXPECT_EQ(die_text([&] { pointer_object_release(good, "POSIX::SigSet", "sigset"); }),
            "sigset is not a valid POSIX::SigSet object")
      << "a second DESTROY of the same object";
  EXPECT_EQ(die_text([&] { pointer_object_record(good, "POSIX::SigSet", "sigset"); }),
            "sigset is not a valid POSIX::SigSet object");
  for (SV* sv : {good, not_ref, forged, aggregate_ref}) sv_release(sv);
  EXPECT_EQ(TN_live_sv_count, 0);
}

}  // namespace
