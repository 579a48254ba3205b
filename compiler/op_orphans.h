// The ops of the compiles in progress. Every op made while a compile is
// open is entered in that compile's list; a tree that outlives the compile
// (a sub's body, a tree the save stack frees later) takes its ops over. When
// a compile fails, whatever is left unattached (the fragments a syntax error
// leaves on the parser's stacks, in the lexer or half-built in a check
// routine) is freed op by op.
#pragma once

#include <cstdint>

#include "compiler/op.h"

// Opens a new innermost compile; returns its id (never 0).
uint32_t op_compile_open();
// Enters a new op in the innermost compile; returns that compile's id, or
// 0 when none is open.
uint32_t op_compile_note(const OP* op);
// The ops of tree belong to the tree's owner now, not to the compile.
void op_compile_keep(OP* tree);
// Closes compile id and any left open inside it (no-op when it is closed
// already). With free_orphans, every op of theirs that no tree took over
// is freed first.
void op_compile_close(uint32_t id, bool free_orphans);
