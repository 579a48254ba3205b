package B;

# Read access to the compiled program: ops, values and magic records as
# objects of the classes below, and the bytecode loader.

require Exporter;
@ISA = ('Exporter');
@EXPORT_OK = qw(main_cv main_root main_start comppadlist sv_undef sv_yes sv_no
                walkoptree walkoptree_debug byteload_fh byteload_string address
                svref_2object ppname hash cast_I32 minus_c cstring cchar
                threadsv_names);
$VERSION = 'a5';

# Value classes: each answers the accessors of the smaller kinds.
@B::SV::ISA = ('B::OBJECT');
@B::NULL::ISA = ('B::SV');
@B::IV::ISA = ('B::SV');
@B::NV::ISA = ('B::SV');
@B::RV::ISA = ('B::SV');
@B::PV::ISA = ('B::SV');
@B::PVIV::ISA = ('B::PV', 'B::IV');
@B::PVNV::ISA = ('B::PVIV', 'B::NV');
@B::PVMG::ISA = ('B::PVNV');
@B::PVLV::ISA = ('B::PVMG');
@B::BM::ISA = ('B::PVMG');
@B::AV::ISA = ('B::PVMG');
@B::HV::ISA = ('B::PVMG');
@B::CV::ISA = ('B::PVMG');
@B::GV::ISA = ('B::PVMG');
@B::IO::ISA = ('B::PVMG');
@B::FM::ISA = ('B::CV');
@B::SPECIAL::ISA = ('B::OBJECT');
@B::MAGIC::ISA = ('B::OBJECT');

# Op classes: each answers the accessors of the records it extends.
@B::OP::ISA = ('B::OBJECT');
@B::UNOP::ISA = ('B::OP');
@B::BINOP::ISA = ('B::UNOP');
@B::LOGOP::ISA = ('B::UNOP');
@B::CONDOP::ISA = ('B::UNOP');
@B::LISTOP::ISA = ('B::BINOP');
@B::PMOP::ISA = ('B::LISTOP');
@B::LOOP::ISA = ('B::LISTOP');
@B::SVOP::ISA = ('B::OP');
@B::GVOP::ISA = ('B::OP');
@B::PVOP::ISA = ('B::OP');
@B::CVOP::ISA = ('B::OP');
@B::COP::ISA = ('B::OP');

B::bootstrap('B');

1;
