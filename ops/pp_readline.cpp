// Line input: the readline and rcatline ops and the worker behind them
// and the glob op, which reads records for the context the op wants.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/callsub.h"
#include "core/memory.h"
#include "core/messages.h"
#include "ops/pp_ctl.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "sys/io.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

namespace {

// Starting buffer size for a record, and also the size a short scalar record is trimmed back to.
constexpr size_t RECORD_START_BYTES = 80;

// The op's want as a context_want byte (0x80 void, 0 scalar, 1 list).
int32_t op_want(const OP* op) {
  // An op without want bits of its own takes the context of the enclosing sub.
  switch (op->flags & opf::WANT_MASK) {
    case opf::WANT_VOID: return CXW_VOID;
    case opf::WANT_SCALAR: return CXW_SCALAR;
    case opf::WANT_LIST: return CXW_LIST;
    default: return context_want_of_sub();
  }
}

void push(SV* sv) {
  // The room request may move the stack, so the top is stored back before the value is written.
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
}

void run_set_magic(SV* sv) {
  if (sv->FLAGS & SMG) mg_run_set(sv);
}

// The target made undefined and pushed (scalar want at the end of input).
void push_undefined_target(SV* target) {
  sv_set_bytes(target, nullptr, 0);
  run_set_magic(target);
  push(target);
}

// Gives the string buffer size bytes (no less than the string and its NUL).
void buffer_shrink(SV* sv, size_t size) {
  // With OOK set the string pointer may lie past the start of its allocation, and such a pointer
  // must not go to realloc.
  if (sv->FLAGS & OOK) return;
  if (!sv_PV(sv) || size < static_cast<size_t>(sv_CUR(sv)) + 1) return;
  sv_PV(sv) = static_cast<char*>(guarded_realloc(sv_PV(sv), static_cast<ptrdiff_t>(size)));
  sv_LEN(sv) = static_cast<int32_t>(size);
}

// The count includes the byte taken by the terminating NUL.
int32_t spare_bytes(SV* sv) { return sv_LEN(sv) - sv_CUR(sv); }

SV* new_record_value() {
  SV* sv = sv_make_temp(sv_create(0));
  sv_reserve(sv, RECORD_START_BYTES);
  return sv;
}

// The tie object's READLINE; in scalar want its result goes into target.
OP* read_tied(OP* op, magic_record* mg, SV* target, int32_t want) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  // The mark goes below the object, so that the object becomes the method's first argument.
  mark_push(TN_argstack_top);
  *++TN_argstack_top = mg->OBJ;
  scope_enter();
  call_method_on_level(SR_TIE_METHOD, "READLINE", want);
  scope_exit();
  if (want == CXW_SCALAR) {
    SV* result = *TN_argstack_top;
    if (result != target) {
      // Assigning from a temporary may take its string away. The result is still on the stack for
      // the next op, so its TEMP flag is hidden during the copy and put back afterwards.
      const uint32_t temp = result->FLAGS & TEMP;
      result->FLAGS &= ~TEMP;
      sv_assign(target, result);
      result->FLAGS |= temp;
      run_set_magic(target);
    }
  }
  return op->next;
}

// A glob result holding a wildcard character, whose name is no file.
bool glob_result_dropped(SV* sv) {
  static const char wild[] = "$&*(){}[]'\";\\|?<>~`";
  const char* p = sv_PV(sv);
  bool wildcard = false;
  for (int32_t i = 0; i < sv_CUR(sv) && !wildcard; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    // Zero is excluded because strchr also finds the terminator, which would make an embedded NUL
    // look like a wildcard.
    wildcard = !std::isalnum(c) && c != 0 && std::strchr(wild, c);
  }
  if (!wildcard) return false;
  struct stat st;
  // A wildcard character alone does not drop a name: an existing file called "a*b" is kept, while
  // an unmatched "*.x" is dropped.
  return stat(p, &st) < 0;
}

// The first step of a read on the ARGV handle without a stream.
FILE* argv_start(GV* gv, io_body* b) {
  FILE* fp = nullptr;
  // Clearing the flag makes this setup run once per pass over the file list; later reads go
  // straight to the next file.
  if (b->FLAGS & IO_ARGV_AT_START) {
    b->FLAGS &= static_cast<uint8_t>(~IO_ARGV_AT_START);
    b->LINES = 0;
    gv_ensure_array(gv);
    GP* gp = sv_gv(gv)->GP;
    // An empty argument list means standard input, opened under the name "-", which also becomes
    // the glob's scalar value.
    if (av_last_index(gp->AV) < 0) {
      if (io_open(gv, "-", 1, false, 0, 0, nullptr)) {
        sv_set_text(gp->SV, "-");
        run_set_magic(gp->SV);
        fp = static_cast<FILE*>(b->IFP);
      }
      return fp;
    }
  }
  fp = io_next_argv_file(gv);
  // The list is used up. Setting the flag again lets a later read start a new pass, and tells the
  // caller that this is a normal end.
  if (!fp) {
    io_close_glob(gv, false);
    b->FLAGS |= IO_ARGV_AT_START;
  }
  return fp;
}

}  // namespace

OP* do_line_input() {
  OP* op = TN_current_op;
  const int32_t want = op_want(op);
  SV* target = nullptr;
  // The target lies above a glob op's pattern, so it has to be popped first.
  if (op->flags & opf::STACKED) {
    target = *TN_argstack_top--;
  } else if (want == CXW_SCALAR) {
    target = pad_sv(static_cast<int32_t>(op->targ));
  }
  GV* gv = TN_recent_input_glob;
  const bool is_glob_op = op->type == OP_glob;
  // Anything that is not a glob is treated from here on as a handle without a stream.
  if (gv && sv_kind(gv) != SVt_PVGV) gv = nullptr;
  if (gv && (gv->FLAGS & RMG)) {
    if (magic_record* mg = mg_lookup(gv, 'q')) return read_tied(op, mg, target, want);
  }
  if (gv && is_glob_op) gv_ensure_io(gv);
  IO* io = gv && sv_gv(gv)->GP ? sv_gv(gv)->GP->IO : nullptr;
  io_body* b = io ? sv_io(io) : nullptr;
  FILE* fp = b ? static_cast<FILE*>(b->IFP) : nullptr;
  if (!fp && b) {
    if (b->FLAGS & IO_ARGV_HANDLE) {
      fp = argv_start(gv, b);
    } else if (is_glob_op) {
      // The first call consumes the pattern and fills the stream. Later calls find the stream open
      // and merely discard the pattern pushed again.
      SV* pattern = *TN_argstack_top--;
      if (line_input_glob_open(gv, pattern)) fp = static_cast<FILE*>(b->IFP);
    }
  } else if (fp && is_glob_op) {
    --TN_argstack_top;  // the pattern: the expansion under way goes on
  } else if (!b && is_glob_op) {
    --TN_argstack_top;
  }
  if (!fp) {
    // Both flags together mean that the ARGV files simply ran out, which deserves no warning.
    if (TN_warnings_on && b &&
        (b->FLAGS & (IO_ARGV_HANDLE | IO_ARGV_AT_START)) != (IO_ARGV_HANDLE | IO_ARGV_AT_START)) {
      warn_message("Read on closed filehandle <%s>", io_handle_name(gv));
    }
    // Scalar want owes the stack one value even on failure; list and void want push nothing.
    if (want == CXW_SCALAR) push_undefined_target(target);
    return op->next;
  }

  SV* sv;
  int32_t offset = 0;
  bool had_buffer = true;
  if (want == CXW_SCALAR) {
    sv = target;
    if (sv->FLAGS & ROK) sv_drop_ref(sv);
    // A defined value without string form, such as a number, is turned into text first so the line
    // can be appended: 12 followed by "ab" gives "12ab".
    if (op->type == OP_rcatline && sv_defined_bits(sv) && !(sv->FLAGS & POK)) {
      sv_string_of(sv, nullptr);
    }
    if (sv_kind(sv) < SVt_PV) sv_raise_type(sv, SVt_PV);
    if (!sv_PV(sv)) {
      // Remembers that the buffer was allocated by this call; only such a buffer is trimmed after
      // a scalar read.
      had_buffer = false;
      sv_reserve(sv, RECORD_START_BYTES);
    }
    // Appending starts at the current end of the string; otherwise the offset stays 0 and the old
    // text is overwritten.
    if (op->type == OP_rcatline && (sv->FLAGS & POK)) offset = sv_CUR(sv);
  } else {
    sv = new_record_value();
  }

  for (;;) {
    if (!sv_read_line(sv, fp, offset)) {
      // Clears the end-of-file state, so that a later read can see data that arrives afterwards.
      clearerr(fp);
      if (b->FLAGS & IO_ARGV_HANDLE) {
        fp = io_next_argv_file(gv);
        // The next file's first record goes into the same value at the same offset, so the change
        // of file is invisible to the caller.
        if (fp) continue;
        io_close_glob(gv, false);
        b->FLAGS |= IO_ARGV_AT_START;
      } else if (is_glob_op) {
        io_close_glob(gv, false);
      }
      if (want == CXW_SCALAR) push_undefined_target(target);
      return op->next;
    }
    if (!(b->FLAGS & IO_UNTAINTED)) {
      TN_expr_tainted = true;
      if (TN_taint_mode) sv_mark_tainted(sv);
    }
    // Unsigned addition makes the count wrap at its maximum, where a signed increment would be
    // undefined.
    b->LINES = static_cast<int32_t>(static_cast<uint32_t>(b->LINES) + 1u);
    run_set_magic(sv);
    push(sv);
    if (is_glob_op) {
      int32_t sep_len = 0;
      const char* sep = TN_record_sep && (TN_record_sep->FLAGS & POK)
                            ? sv_string_of(TN_record_sep, &sep_len)
                            : nullptr;
      // The separator is removed before the file test below, which needs the bare name. Only one
      // byte is removed, compared with the separator's first byte.
      if (sv_CUR(sv) > 0 && sep_len > 0 && sv_PV(sv)[sv_CUR(sv) - 1] == sep[0]) {
        sv_PV(sv)[--sv_CUR(sv)] = '\0';
      }
      if (glob_result_dropped(sv)) {
        // Takes back the push and reads the next name into the same value; the line count has
        // already moved on.
        --TN_argstack_top;
        continue;
      }
    }
    if (want == CXW_LIST) {
      // A list may hold many records at once, so slack is given back: "abc" with its newline in an
      // 80-byte buffer shrinks to 5 bytes.
      if (spare_bytes(sv) > 20) buffer_shrink(sv, static_cast<size_t>(sv_CUR(sv)) + 1);
      sv = new_record_value();
      continue;
    }
    // A scalar target is likely to be filled again, so some slack stays: a 500-byte line keeps 540
    // bytes and a 10-byte line keeps 80.
    if (want == CXW_SCALAR && !had_buffer && spare_bytes(sv) > 80) {
      const size_t cur = static_cast<size_t>(sv_CUR(sv));
      buffer_shrink(sv, cur < 60 ? RECORD_START_BYTES : cur + 40);
    }
    return op->next;
  }
}

OP* pp_readline(OP*) {
  // The handle is popped here because do_line_input expects a stacked target to be next on the
  // stack.
  TN_recent_input_glob = static_cast<GV*>(*TN_argstack_top--);
  return do_line_input();
}

OP* pp_rcatline(OP* op) {
  // The glob comes from the op itself, so nothing is popped before the shared reader runs.
  TN_recent_input_glob = static_cast<GVOP*>(op)->gv;
  return do_line_input();
}
