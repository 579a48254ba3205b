// The table of live op records.
#include "compiler/op_registry.h"

#include <unordered_map>

#include "core/memory.h"

namespace {

struct live_op {
  size_t size;
  uint32_t compile;
  uint64_t serial;
};

// Raised before use, so the first op gets 1 and 0 stays free to mean no live op.
uint64_t g_last_serial = 0;

// Never destroyed: ops are still freed while the process exits.
std::unordered_map<const OP*, live_op>& live_ops() {
  static auto* table = new std::unordered_map<const OP*, live_op>();
  return *table;
}

}  // namespace

void op_registry_add(const OP* op, size_t size, uint32_t compile) {
  // An address entered again has its whole entry replaced and gets a new serial, which is how a
  // reused address is told apart.
  live_ops()[op] = live_op{size, compile, ++g_last_serial};
}

void op_registry_remove(const OP* op) { live_ops().erase(op); }

size_t op_registry_size(const OP* op) {
  if (!op) return 0;
  auto& table = live_ops();
  auto it = table.find(op);
  return it == table.end() ? 0 : it->second.size;
}

uint64_t op_registry_serial(const OP* op) {
  if (!op) return 0;
  auto& table = live_ops();
  auto it = table.find(op);
  return it == table.end() ? 0 : it->second.serial;
}

uint32_t op_registry_compile(const OP* op) {
  auto& table = live_ops();
  auto it = table.find(op);
  return it == table.end() ? 0 : it->second.compile;
}

void op_registry_set_compile(const OP* op, uint32_t compile) {
  auto& table = live_ops();
  // find does not insert, so an unknown address is not entered as a live op by accident.
  auto it = table.find(op);
  if (it != table.end()) it->second.compile = compile;
}

void op_record_free(OP* op) {
  // The entry goes before the memory, so the table never lists an address already given back.
  op_registry_remove(op);
  guarded_free(op);
}
