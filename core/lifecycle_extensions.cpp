// Registration of the statically linked extensions' bootstrap functions.
// Each bootstrap registers its extension's functions when a script loads
// the extension's module. Extensions not linked in are skipped.
#include "compiler/op_sub.h"
#include "core/lifecycle.h"

// The bootstraps: weak references, null until their extensions are linked in.
__attribute__((weak)) void boot_DynaLoader(CV*);
__attribute__((weak)) void boot_B(CV*);
__attribute__((weak)) void boot_Data_Dumper(CV*);
__attribute__((weak)) void boot_Fcntl(CV*);
__attribute__((weak)) void boot_IO(CV*);
__attribute__((weak)) void boot_Opcode(CV*);
__attribute__((weak)) void boot_POSIX(CV*);
__attribute__((weak)) void boot_SDBM_File(CV*);
__attribute__((weak)) void boot_attrs(CV*);
__attribute__((weak)) void boot_re(CV*);

namespace {

struct bootstrap_row {
  const char* name;
  xsub_fn fn;
};

}  // namespace

void register_static_extensions() {
  const bootstrap_row rows[] = {
      {"DynaLoader::boot_DynaLoader", boot_DynaLoader},
      {"B::bootstrap", boot_B},
      {"Data::Dumper::bootstrap", boot_Data_Dumper},
      {"Fcntl::bootstrap", boot_Fcntl},
      {"IO::bootstrap", boot_IO},
      {"Opcode::bootstrap", boot_Opcode},
      {"POSIX::bootstrap", boot_POSIX},
      {"SDBM_File::bootstrap", boot_SDBM_File},
      {"attrs::bootstrap", boot_attrs},
      {"re::bootstrap", boot_re},
  };
  for (const bootstrap_row& row : rows)
    if (row.fn) xsub_register(row.name, row.fn, "tarnmain");
}
