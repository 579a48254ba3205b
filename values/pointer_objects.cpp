// The table of native records behind pointer objects: entries sorted by
// handle (handles only grow, so a new entry goes at the end).
#include "values/pointer_objects.h"

#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "values/sv_convert.h"

namespace {

// Maps integer handles to native records, each tagged with a class name, in one growing array
// sorted by handle. Registering appends an entry; finding and forgetting both go through
// live_index, which demands a live handle and the same class. The functions taking an SV first
// extract the handle from the referent, then die if the lookup fails. The table owns the class
// names but not the records.
struct pointer_entry {
  IV handle;
  void* record;
  char* class_name;
};

pointer_entry* entries = nullptr;
int32_t entry_count = 0;
int32_t entry_capacity = 0;
// Never decreases, even when entries are removed, so a stale handle cannot match a later record.
IV last_handle = 0;

// Index of the entry of a handle, or -1.
int32_t entry_index(IV handle) {
  // Binary search, relying on ascending handles. With handles 1, 3, 4, looking for 2 probes 3,
  // then 1, and ends with lo above hi. An empty table starts with hi at -1 and skips the loop.
  int32_t lo = 0;
  int32_t hi = entry_count - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (entries[mid].handle == handle) return mid;
    if (entries[mid].handle < handle)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

int32_t live_index(IV handle, const char* class_name) {
  const int32_t i = handle > 0 ? entry_index(handle) : -1;
  // A null class name compares as "", matching how pointer_object_register stores it.
  if (i < 0 || std::strcmp(entries[i].class_name, class_name ? class_name : "") != 0) return -1;
  return i;
}

void* remove_entry(int32_t i) {
  void* record = entries[i].record;
  guarded_free(entries[i].class_name);
  // Closing the gap keeps the order that entry_index needs, but shifts later entries, so an index
  // is not valid across a removal.
  std::memmove(entries + i, entries + i + 1,
               static_cast<size_t>(entry_count - i - 1) * sizeof(pointer_entry));
  --entry_count;
  return record;
}

// The handle held by the referent of obj; 0 (never a handle) when obj
// does not look like a pointer object at all.
IV handle_of(SV* obj, const char* arg_name) {
  if (!obj || !(obj->FLAGS & ROK)) fatal_error("%s is not a reference", arg_name);
  SV* target = sv_RV(obj);
  // Returning 0 makes the lookup fail, so the caller reports an invalid object instead of reading
  // an integer from an aggregate.
  if (!target || sv_kind(target) > SVt_PVMG) return 0;
  return sv_integer_of(target);
}

[[noreturn]] void refuse(const char* class_name, const char* arg_name) {
  fatal_error("%s is not a valid %s object", arg_name, class_name);
}

}  // namespace

IV pointer_object_register(void* record, const char* class_name) {
  TN_ASSERT(record);
  // Checked before the increment below, which would otherwise overflow the 32-bit handle.
  if (last_handle == INT32_MAX) fatal_error("panic: pointer object handles exhausted");
  if (entry_count == entry_capacity) {
    // Capacity goes 16, 32, 64 and so on; the block may move, so pointers to entries must not be
    // kept across a registration.
    const int32_t capacity = entry_capacity ? entry_capacity * 2 : 16;
    entries = static_cast<pointer_entry*>(guarded_realloc(
        entries, static_cast<ptrdiff_t>(static_cast<size_t>(capacity) * sizeof(pointer_entry))));
    entry_capacity = capacity;
  }
  pointer_entry& e = entries[entry_count++];
  e.handle = ++last_handle;
  e.record = record;
  e.class_name = dup_string(class_name ? class_name : "");
  return e.handle;
}

void* pointer_object_find(IV handle, const char* class_name) {
  const int32_t i = live_index(handle, class_name);
  return i < 0 ? nullptr : entries[i].record;
}

void* pointer_object_forget(IV handle, const char* class_name) {
  const int32_t i = live_index(handle, class_name);
  return i < 0 ? nullptr : remove_entry(i);
}

int32_t pointer_object_live_count() { return entry_count; }

void* pointer_object_record(SV* obj, const char* class_name, const char* arg_name) {
  void* record = pointer_object_find(handle_of(obj, arg_name), class_name);
  if (!record) refuse(class_name, arg_name);
  return record;
}

// A second release of the same object dies, since its handle has already left the table.
void* pointer_object_release(SV* obj, const char* class_name, const char* arg_name) {
  void* record = pointer_object_forget(handle_of(obj, arg_name), class_name);
  if (!record) refuse(class_name, arg_name);
  return record;
}
