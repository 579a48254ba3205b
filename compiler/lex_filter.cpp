// Source filters: a chain of functions that each deliver program text,
// the newest asked first; each reads its own input through the next one,
// and past the last filter the text comes from the script stream.
#include <cstdio>

#include "compiler/lexer.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/av.h"
#include "values/sv_new.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

// The function is kept in the directory-handle field of the data's I/O
// body, which a filter's data never uses for a directory.
SV* filter_add(source_filter_fn fn, SV* data) {
  if (!TN_source_filters) TN_source_filters = av_create();
  if (!data) data = sv_create(0);
  if (!sv_raise_type(data, SVt_PVIO)) fatal_error("Can't upgrade filter_add data to SVt_PVIO");
  sv_io(data)->DIRP = reinterpret_cast<void*>(fn);
  sv_io(data)->FLAGS |= IO_FILTER_DATA;
  av_prepend_slots(TN_source_filters, 1);
  av_store_index(TN_source_filters, 0, data);
  return data;
}

source_filter_fn filter_function(SV* data) {
  return reinterpret_cast<source_filter_fn>(sv_io(data)->DIRP);
}

namespace {

int32_t read_stream(SV* buf, int32_t maxlen) {
  FILE* stream = TN_script_stream;
  if (!(buf->FLAGS & POK)) sv_set_bytes(buf, "", 0);
  const int32_t old_len = sv_CUR(buf);
  if (!stream) return 0;
  if (maxlen > 0) {
    char* chunk = static_cast<char*>(guarded_malloc(static_cast<size_t>(maxlen)));
    const size_t got = std::fread(chunk, 1, static_cast<size_t>(maxlen), stream);
    if (got > 0) sv_append_bytes(buf, chunk, got);
    guarded_free(chunk);
    if (got == 0) return std::ferror(stream) ? -1 : 0;
  } else {
    const char* got = sv_read_line(buf, stream, old_len);
    if (!got || sv_CUR(buf) == old_len) return std::ferror(stream) ? -1 : 0;
  }
  return sv_CUR(buf);
}

}  // namespace

int32_t filter_read(int32_t index, SV* buf, int32_t maxlen) {
  if (!TN_source_filters) return -1;
  if (index > av_last_index(TN_source_filters)) return read_stream(buf, maxlen);
  SV** slot = av_fetch_index(TN_source_filters, index, false);
  if (!slot || !*slot || sv_kind(*slot) != SVt_PVIO || !sv_io(*slot)->DIRP)
    return read_stream(buf, maxlen);
  return filter_function(*slot)(index, buf, maxlen);
}
