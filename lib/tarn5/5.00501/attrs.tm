package attrs;

# Attributes a subroutine declares for itself while it is compiled:
#
#   sub m { use attrs qw(method locked); ... }
#   my @set = attrs::get(\&m);        # ("method", "locked")
#
# import, unimport and get are native.

$VERSION = '1.0';

attrs::bootstrap('attrs');

1;
