# dbmopen and dbmclose through a database module found in the current
# directory.

=== dbmopen without the module dies
--- e
@INC = ();
eval { dbmopen(%h, 'db', 0644) };
print $@;
--- stdout
No dbm on this machine at -e line 2.

=== dbmopen loads the module and ties the hash read-write with create
--- code
@INC = ('.');
my $r = dbmopen(%h, 'db', 0644);
print ref($r), " ", ref(tied %h), "\n";
$h{k} = 'v';
dbmclose(%h);
print defined(tied %h) ? "tied\n" : "untied\n";
--- file AnyDBM_File.tm
package AnyDBM_File;
sub TIEHASH { my ($class, $file, $flags, $mode) = @_; print "TIEHASH $class $file $flags $mode\n"; my %h; return bless \%h, $class }
sub STORE { print "STORE $_[1] $_[2]\n" }
1;
--- stdout
TIEHASH AnyDBM_File db 66 420
AnyDBM_File AnyDBM_File
STORE k v
untied

=== mode 0 opens read-write without create and retries read-only
--- code
@INC = ('.');
my $r = dbmopen(%h, 'db', 0);
print ref($r), "\n";
--- file AnyDBM_File.tm
package AnyDBM_File;
sub TIEHASH { my ($class, $file, $flags, $mode) = @_; print "TIEHASH $file $flags $mode\n"; return 0 if $flags; my %h; return bless \%h, $class }
1;
--- stdout
TIEHASH db 2 0
TIEHASH db 0 0
AnyDBM_File

=== a module already loaded is used as it is
--- code
package AnyDBM_File;
sub TIEHASH { print "inline TIEHASH\n"; my %h; return bless \%h, $_[0] }
package main;
dbmopen(%h, 'db', 0600);
print ref(tied %h), "\n";
--- stdout
inline TIEHASH
AnyDBM_File
