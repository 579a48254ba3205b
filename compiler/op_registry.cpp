// The table of live op records.
#include "compiler/op_registry.h"

#include <unordered_map>

#include "core/memory.h"

namespace {

// Never destroyed: ops are still freed while the process exits.
std::unordered_map<const OP*, size_t>& live_ops() {
  static auto* table = new std::unordered_map<const OP*, size_t>();
  return *table;
}

}  // namespace

void op_registry_add(const OP* op, size_t size) { live_ops()[op] = size; }

void op_registry_remove(const OP* op) { live_ops().erase(op); }

size_t op_registry_size(const OP* op) {
  if (!op) return 0;
  auto& table = live_ops();
  auto it = table.find(op);
  return it == table.end() ? 0 : it->second;
}

void op_record_free(OP* op) {
  op_registry_remove(op);
  guarded_free(op);
}
