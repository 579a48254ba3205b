package Opcode;

# Sets of op types and compartments that compile code under an op mask:
#
#   use Opcode qw(opset opset_to_ops full_opset);
#   my $set = opset(qw(:all !print));   # every op but print
#   print join(" ", opset_to_ops(opset("print", "open"))), "\n";
#
# Op sets are bit strings of opset_len bytes; names starting with ":" are
# tags (":none", ":all" and those made with define_optag).  Every function
# is native.

require Exporter;
@ISA = ('Exporter');
$VERSION = '1.03';

Opcode::bootstrap('Opcode');

@EXPORT_OK = qw(
    opset opset_to_ops opdesc verify_opset invert_opset empty_opset
    full_opset define_optag opmask_add opmask opcodes
);

1;
