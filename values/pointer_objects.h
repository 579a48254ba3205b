// The table of native records that pointer objects stand for.
//
// A pointer object is a reference, blessed into a class, to an integer
// value. The integer is not an address but a handle into this table, so
// that a forged or stale object never reaches native code: every user
// looks the handle up with the class of record it expects, and a handle
// that is not live or belongs to another class is refused.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Registers a live (non-null) record of a class (null: ""); returns its
// handle, a positive integer never handed out before.
IV pointer_object_register(void* record, const char* class_name);

// The record of a live handle registered under class_name, else null.
void* pointer_object_find(IV handle, const char* class_name);

// Removes a live handle of that class from the table and returns its
// record (which the caller then frees), else null.
void* pointer_object_forget(IV handle, const char* class_name);

// Number of live handles.
int32_t pointer_object_live_count();

// For the methods of a class: the record behind obj, a reference to a
// pointer object registered under class_name. Dies with "%s is not a
// reference" or "%s is not a valid %s object" (arg_name, class_name)
// otherwise.
void* pointer_object_record(SV* obj, const char* class_name, const char* arg_name);

// For DESTROY: the same, and the handle is forgotten (the caller frees the
// record).
void* pointer_object_release(SV* obj, const char* class_name, const char* arg_name);
