# %! through Errno.tm: loaded on first use, Linux's names and numbers.

=== $!{NAME} is true for the error $! holds
--- code
open(F, '<no/such/file');
print $!{ENOENT}, " ", $!{EACCES}, "\n";
print exists $!{ENOENT} ? "exists" : "missing", " ", exists $!{ENOSUCHNAME} ? "exists" : "missing", "\n";
print defined $!{ENOSUCHNAME} ? "defined\n" : "undef\n";
$! = 13;
print $!{EACCES}, " ", $!{ENOENT}, "\n";
print $INC{'Errno.tm'} =~ /Errno\.tm$/ ? "loaded\n" : "not loaded\n";
--- stdout
2 0
exists missing
undef
13 0
loaded

=== keys of %! are the error names
# $! is named first: the glob exists before %! is named.
--- code
$! = 0;
@names = sort keys %!;
print scalar(@names) > 120 ? "many\n" : "few\n";
print join(",", grep { /^E(PERM|NOENT|AGAIN|WOULDBLOCK|NOTSUP|OPNOTSUPP|HWPOISON)$/ } @names), "\n";
--- stdout
many
EAGAIN,EHWPOISON,ENOENT,ENOTSUP,EOPNOTSUPP,EPERM,EWOULDBLOCK

=== the names are Linux's numbers, and constants on request
--- code
use Errno qw(EPERM ENOENT EINTR EAGAIN EWOULDBLOCK ENOMEM EACCES EEXIST EINVAL EPIPE ERANGE ENOSYS ELOOP ETIMEDOUT ECONNREFUSED EDEADLOCK);
print join(" ", EPERM, ENOENT, EINTR, EAGAIN, EWOULDBLOCK, ENOMEM, EACCES, EEXIST, EINVAL, EPIPE), "\n";
print join(" ", ERANGE, ENOSYS, ELOOP, ETIMEDOUT, ECONNREFUSED, EDEADLOCK), "\n";
$! = 110;
print $!{ETIMEDOUT}, "\n";
--- stdout
1 2 4 11 11 12 13 17 22 32
34 38 40 110 111 35
110

=== %! cannot be changed
--- code
eval { $!{ENOENT} = 1 };
print $@;
eval { delete $!{ENOENT} };
print $@;
--- stdout
%! is read-only at prog.tn line 1.
%! is read-only at prog.tn line 3.

=== without Errno.tm on @INC, %! dies
# The compile that names %! loads the module when it ends.
--- code
@INC = ();
eval 'print $!{ENOENT}';
print $@;
--- stdout
Can't use %! because Errno.tm is not available at (eval 1) line 2.
