// The IO extension: buffering and seek constants, positions, temporary
// files and the standard-I/O calls on script handles.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdio_ext.h>

#include "compiler/op_sub.h"
#include "ext/IO/io_buffers.h"
#include "ext/IO/io_constants.h"
#include "sys/io.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Lets scripts work directly on the C streams behind their handles: save and restore positions,
// push back a byte, read error state, flush, and choose buffering. boot_IO registers the native
// calls by name. A call on a handle checks its argument count, takes the FILE pointer from the
// handle's input or output slot and reports through ST(0), except setbuf, which returns an empty
// list. Status codes pass through sysret_result, so a successful 0 still tests true in a script.
// Buffer changes go through io_stream_setvbuf, which owns the memory.
bool io_constant_value(const char* name, long* value) {
  struct row {
    const char* name;
    long value;
  };
  static const row rows[] = {
      {"_IOFBF", _IOFBF},     {"_IOLBF", _IOLBF},     {"_IONBF", _IONBF},
      {"SEEK_SET", SEEK_SET}, {"SEEK_CUR", SEEK_CUR}, {"SEEK_END", SEEK_END},
  };
  // Names in the table begin with '_' or 'S', so another first byte, or an empty name, skips the
  // comparisons.
  if (name[0] != '_' && name[0] != 'S') return false;
  for (const row& r : rows) {
    if (std::strcmp(r.name, name) == 0) {
      *value = r.value;
      return true;
    }
  }
  return false;
}

namespace {

io_body* handle_body(SV* handle) { return sv_io(sv_to_io_body(handle)); }
FILE* input_stream(SV* handle) { return static_cast<FILE*>(handle_body(handle)->IFP); }
FILE* output_stream(SV* handle) { return static_cast<FILE*>(handle_body(handle)->OFP); }

// A system call's status: -1 undefined, 0 "0 but true", else the number.
SV* sysret_result(long status) {
  if (status == -1) return &TN_sv_undef;
  // The text counts as zero in arithmetic but is true in a condition, so a script can tell success
  // from the undefined value of a failure.
  if (status == 0) return sv_make_temp(sv_new_bytes("0 but true", 10));
  return sv_make_temp(sv_new_number(static_cast<double>(status)));
}

SV* temp_integer(long v) { return sv_make_temp(sv_new_integer(static_cast<IV>(v))); }

void return_one(const xs_frame& f, SV* result) {
  xs_arg(f, 0) = result;
  xs_return(f, 1);
}

// The no-stream outcome: the invalid-argument error number and result.
// True when there is no stream and the result has been left.
bool refused_without_stream(const xs_frame& f, const void* stream, SV* result) {
  if (stream) return false;
  errno = EINVAL;
  return_one(f, result);
  return true;
}

void xs_handle_constant(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "name");
  long value = 0;
  // A null length pointer means the name is read only up to its first NUL byte.
  const bool known = io_constant_value(sv_string_of(xs_arg(f, 0), nullptr), &value);
  return_one(f, known ? temp_integer(value) : &TN_sv_undef);
}

void xs_getpos(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "handle");
  FILE* stream = input_stream(xs_arg(f, 0));
  if (refused_without_stream(f, stream, &TN_sv_undef)) return;
  fpos_t pos;
  // Cleared first because the whole structure, padding included, becomes the script's string.
  std::memset(&pos, 0, sizeof pos);
  fgetpos(stream, &pos);
  SV* result = sv_create(0);
  // The position is handed out as raw bytes of the platform's fpos_t. It is meaningful only to
  // setpos on the same platform, not as a number or text.
  sv_set_bytes(result, reinterpret_cast<const char*>(&pos), sizeof pos);
  return_one(f, sv_make_temp(result));
}

void xs_setpos(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "handle, pos");
  FILE* stream = input_stream(xs_arg(f, 0));
  SV* pos = xs_arg(f, 1);
  int32_t len = -1;
  // Only a value that already has a string form is accepted. A plain number leaves bytes null and
  // is refused below, since its decimal text could not be a saved position.
  const char* bytes = (pos->FLAGS & POK) ? sv_string_of(pos, &len) : nullptr;
  // The exact length is required because the copy below reads sizeof(fpos_t) bytes; a shorter
  // string would be read past its end.
  if (!stream || !bytes || len != static_cast<int32_t>(sizeof(fpos_t))) {
    errno = EINVAL;
    return_one(f, &TN_sv_undef);
    return;
  }
  fpos_t where;
  // Copied into a local because string bytes need not be aligned for an fpos_t.
  std::memcpy(&where, bytes, sizeof where);
  return_one(f, sysret_result(fsetpos(stream, &where)));
}

void xs_new_tmpfile(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items > 1) xs_usage(cv, "packname = \"IO::File\"");
  const char* package = f.items == 1 ? sv_string_of(xs_arg(f, 0), nullptr) : "IO::File";
  FILE* stream = tmpfile();
  if (!stream) {
    // Nothing to open: an empty name would ask io_open for a duplicate.
    return_one(f, &TN_sv_undef);
    return;
  }
  GV* gv = gv_new_unique(package);
  // This extra count keeps the glob alive when its stash entry, which holds the other one, is
  // deleted just below. sv_release at the end gives it back.
  ++gv->REFCNT;
  gv_body* g = sv_gv(gv);
  // Removing the name makes the handle anonymous: it then lives only as long as the references to
  // it, and the file closes with the last of them.
  if (g->GVSTASH) hv_delete_bytes(g->GVSTASH, g->NAME, g->NAMELEN, HV_DELETE_DISCARD);
  SV* result = &TN_sv_undef;
  // The stream opened by tmpfile is passed in directly, so the "+>&" mode of three bytes comes
  // with a null name of length 0.
  if (io_open(gv, "+>&", 3, false, 0, 0, stream)) {
    result = sv_make_temp(sv_reference_to(gv));
    sv_bless_into(result, gv_stash_by_name(package, true));
  }
  // On success the returned reference still holds the glob; if io_open failed, this drops the last
  // count taken here.
  sv_release(gv);
  return_one(f, result);
}

void xs_ungetc(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "handle, c");
  FILE* stream = input_stream(xs_arg(f, 0));
  const IV c = sv_integer_of(xs_arg(f, 1));
  // A handle open only for writing keeps its output stream in the input
  // slot too; a byte pushed back into a stream that is writing corrupts it.
  if (stream && (!__freadable(stream) || __fwriting(stream))) stream = nullptr;
  if (refused_without_stream(f, stream, temp_integer(-1))) return;
  // The result is the byte pushed back, or EOF (-1) when the stream refuses it.
  return_one(f, temp_integer(ungetc(c, stream)));
}

void xs_error(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "handle");
  FILE* stream = input_stream(xs_arg(f, 0));
  if (refused_without_stream(f, stream, temp_integer(-1))) return;
  return_one(f, temp_integer(ferror(stream)));
}

void xs_clearerr(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "handle");
  FILE* stream = input_stream(xs_arg(f, 0));
  if (refused_without_stream(f, stream, temp_integer(-1))) return;
  // Clears the end-of-file mark as well as the error mark, so reading can be tried again.
  clearerr(stream);
  return_one(f, temp_integer(0));
}

void xs_untaint(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "handle");
  // Sets a flag on the handle's body, not on the stream, so it needs no open stream.
  handle_body(xs_arg(f, 0))->FLAGS |= IO_UNTAINTED;
  return_one(f, temp_integer(0));
}

void xs_flush(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "handle");
  // Flushing concerns pending output, so the output slot is used here, unlike the position and
  // error calls, which use the input slot.
  FILE* stream = output_stream(xs_arg(f, 0));
  if (refused_without_stream(f, stream, &TN_sv_undef)) return;
  return_one(f, sysret_result(fflush(stream)));
}

void xs_setbuf(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "handle, buf");
  FILE* stream = output_stream(xs_arg(f, 0));
  // Only the presence of a string matters. Its contents and length are ignored, because the stream
  // gets private memory instead of the script's own.
  const bool buffered = (xs_arg(f, 1)->FLAGS & POK) != 0;
  if (stream) {
    if (buffered)
      io_stream_setvbuf(stream, true, _IOFBF, BUFSIZ);
    else
      io_stream_setvbuf(stream, false, _IONBF, 0);
  }
  xs_return(f, 0);
}

void xs_setvbuf(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 4) xs_usage(cv, "handle, buf, type, size");
  io_body* io = handle_body(xs_arg(f, 0));
  const bool buffered = (xs_arg(f, 1)->FLAGS & POK) != 0;
  const IV type = sv_integer_of(xs_arg(f, 2));
  const IV size = sv_integer_of(xs_arg(f, 3));
  // The output stream is preferred, and a handle open only for reading falls back to its input
  // stream.
  FILE* stream = static_cast<FILE*>(io->OFP ? io->OFP : io->IFP);
  // A negative size must stop here: cast to size_t, -1 would become the largest possible size.
  if (!stream || size < 0) {
    errno = EINVAL;
    return_one(f, &TN_sv_undef);
    return;
  }
  const int status = io_stream_setvbuf(stream, buffered, type, static_cast<size_t>(size));
  // setvbuf may report failure with any nonzero value, while sysret_result knows only -1 as
  // failure, so the status is folded to 0 or -1.
  return_one(f, sysret_result(status == 0 ? 0 : -1));
}

}  // namespace

void boot_IO(CV*) {
  xs_frame f = xs_enter();
  // Checked before anything is registered, so a mismatched library leaves no functions behind.
  xs_version_check(f, "1.15");
  struct row {
    const char* name;
    xsub_fn fn;
  };
  static const row rows[] = {
      {"IO::Seekable::getpos", xs_getpos},   {"IO::Seekable::setpos", xs_setpos},
      {"IO::File::new_tmpfile", xs_new_tmpfile}, {"IO::Handle::constant", xs_handle_constant},
      {"IO::Handle::ungetc", xs_ungetc},     {"IO::Handle::error", xs_error},
      {"IO::Handle::clearerr", xs_clearerr}, {"IO::Handle::untaint", xs_untaint},
      {"IO::Handle::flush", xs_flush},       {"IO::Handle::setbuf", xs_setbuf},
      {"IO::Handle::setvbuf", xs_setvbuf},
  };
  for (const row& r : rows) xsub_register(r.name, r.fn, "IO");
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}
