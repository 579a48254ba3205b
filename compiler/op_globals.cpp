// The statement op in effect while compiling, and the one in effect now.
#include "compiler/op.h"

COP TN_compiling_stmt;
COP* TN_current_stmt = nullptr;
