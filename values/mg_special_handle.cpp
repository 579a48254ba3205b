// The variables of the selected output handle: $^ $~ $= $- $% $|.
//
// When the selected handle has no I/O body the get hooks leave the value
// as it is and the set hooks do nothing.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "sys/io_services.h"
#include "values/gv.h"
#include "values/mg_special.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

io_body* selected_io() {
  GV* gv = TN_default_output;
  if (!gv || sv_kind(gv) != SVt_PVGV) return nullptr;
  GP* gp = sv_gv(gv)->GP;
  if (!gp || !gp->IO) return nullptr;
  return sv_io(gp->IO);
}

// The name of the glob that made the selected handle's record.
void set_effective_name(SV* sv, const char* suffix) {
  GV* gv = TN_default_output;
  GP* gp = sv_gv(gv)->GP;
  GV* egv = gp->EGV ? gp->EGV : gv;
  gv_body* g = sv_gv(egv);
  std::string name(g->NAME ? g->NAME : "", g->NAME ? static_cast<size_t>(g->NAMELEN) : 0);
  name += suffix;
  sv_set_bytes(sv, name.data(), name.size());
}

// Replaces an owned name and the glob it names (a file-handle glob).
void set_format_name(SV* sv, char** name_slot, GV** gv_slot) {
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  char* copy = dup_string_len(text, len);
  guarded_free(*name_slot);
  *name_slot = copy;
  *gv_slot = gv_lookup(copy, LOOKUP_ADD, SVt_PVIO);
}

// The variables of the selected output handle: $^ $~ $= $- $% $|.
bool is_handle_var(char name) {
  switch (name) {
    case '^': case '~': case '=': case '-': case '%': case '|': return true;
    default: return false;
  }
}

}  // namespace

bool special_get_handle_var(SV* sv, char name) {
  if (!is_handle_var(name)) return false;
  io_body* io = selected_io();
  if (!io) return true;
  switch (name) {
    case '^':
      if (io->TOP_NAME)
        sv_set_text(sv, io->TOP_NAME);
      else
        set_effective_name(sv, "_TOP");
      break;
    case '~':
      if (io->FMT_NAME)
        sv_set_text(sv, io->FMT_NAME);
      else
        set_effective_name(sv, "");
      break;
    case '=': sv_set_integer(sv, io->PAGE_LEN); break;
    case '-': sv_set_integer(sv, io->LINES_LEFT); break;
    case '%': sv_set_integer(sv, io->PAGE); break;
    default: sv_set_integer(sv, (io->FLAGS & IO_AUTOFLUSH) ? 1 : 0); break;
  }
  return true;
}

bool special_set_handle_var(SV* sv, char name) {
  if (!is_handle_var(name)) return false;
  io_body* io = selected_io();
  if (!io) return true;
  switch (name) {
    case '^': set_format_name(sv, &io->TOP_NAME, &io->TOP_GV); break;
    case '~': set_format_name(sv, &io->FMT_NAME, &io->FMT_GV); break;
    case '=': io->PAGE_LEN = sv_integer_of(sv); break;
    case '-': {
      const IV n = sv_integer_of(sv);
      io->LINES_LEFT = n < 0 ? 0 : n;
      break;
    }
    case '%': io->PAGE = sv_integer_of(sv); break;
    default:
      if (sv_integer_of(sv) == 0) {
        io->FLAGS &= static_cast<uint8_t>(~IO_AUTOFLUSH);
      } else if (!(io->FLAGS & IO_AUTOFLUSH)) {
        if (io->OFP) std::fflush(static_cast<FILE*>(io->OFP));
        io->FLAGS |= IO_AUTOFLUSH;
      }
      break;
  }
  return true;
}
