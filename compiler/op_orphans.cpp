// The op lists of the compiles in progress and the freeing of what a
// failed compile leaves unattached.
#include "compiler/op_orphans.h"

#include <vector>

#include "compiler/op_registry.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"

namespace {

struct open_compile {
  uint32_t id;
  std::vector<const OP*> ops;  // in order made; an address may come twice
};

// Never destroyed: a compile may still be closed while the process exits.
std::vector<open_compile>& open_compiles() {
  static auto* list = new std::vector<open_compile>();
  return *list;
}

uint32_t last_id = 0;

}  // namespace

uint32_t op_compile_open() {
  if (++last_id == 0) last_id = 1;
  open_compiles().push_back(open_compile{last_id, {}});
  return last_id;
}

uint32_t op_compile_note(const OP* op) {
  auto& open = open_compiles();
  if (open.empty()) return 0;
  open.back().ops.push_back(op);
  return open.back().id;
}

void op_compile_keep(OP* tree) {
  if (!tree || open_compiles().empty()) return;
  std::vector<OP*> todo{tree};
  while (!todo.empty()) {
    OP* op = todo.back();
    todo.pop_back();
    op_registry_set_compile(op, 0);
    for (OP* kid = op_first_kid(op); kid; kid = kid->sibling) todo.push_back(kid);
    if (op->type == OP_subst) {
      if (OP* repl = static_cast<PMOP*>(op)->pmreplroot) todo.push_back(repl);
    }
  }
}

void op_compile_close(uint32_t id, bool free_orphans) {
  auto& open = open_compiles();
  size_t at = open.size();
  while (at > 0 && open[at - 1].id != id) --at;
  if (at == 0) return;
  --at;
  std::vector<open_compile> closing(std::make_move_iterator(open.begin() + static_cast<ptrdiff_t>(at)),
                                    std::make_move_iterator(open.end()));
  open.erase(open.begin() + static_cast<ptrdiff_t>(at), open.end());
  if (!free_orphans) return;
  // Every orphan is collected before any goes: freeing one never frees
  // another, since each is freed alone, without its kids.
  std::vector<OP*> orphans;
  for (const open_compile& c : closing) {
    for (const OP* op : c.ops) {
      if (op_registry_compile(op) != c.id) continue;  // freed, or taken by a tree
      op_registry_set_compile(op, 0);
      orphans.push_back(const_cast<OP*>(op));
    }
  }
  for (OP* op : orphans) op_free_unattached(op);
}
