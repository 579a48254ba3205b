# SDBM_File: hashes tied to sdbm databases (NAME.dir and NAME.pag).
# 66 is O_RDWR|O_CREAT and 0 is O_RDONLY on Linux.

=== pairs are stored, fetched, deleted and listed
--- code
use SDBM_File;
tie(%h, 'SDBM_File', 'db', 66, 0644) or die "tie: $!";
print ref(tied %h), "\n";
$h{apple} = 'red';
$h{banana} = 'yellow';
$h{empty} = '';
print "$h{apple} $h{banana}\n";
print defined($h{empty}) ? "defined" : "undef", " [", $h{empty}, "]\n";
print defined($h{nosuch}) ? "defined\n" : "undef\n";
print join(",", sort keys %h), "\n";
print delete($h{banana}), " ", delete($h{banana}), "\n";
print join(",", sort keys %h), "\n";
untie %h;
print -s 'db.pag', " ", -s 'db.dir', "\n";
--- stdout
SDBM_File
red yellow
defined []
undef
apple,banana,empty
0 -1
apple,empty
1024 0

=== the bytes of a page follow the file format
--- code
use SDBM_File;
tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
$h{a} = 'xy';
$h{bc} = '';
untie %h;
open(F, 'db.pag') or die;
undef $/;
$page = <F>;
close F;
print length($page), "\n";
print join(" ", map { ord(substr($page, $_, 1)) } 0 .. 9), "\n";
print substr($page, 1019), "\n";
--- stdout
1024
4 0 255 3 253 3 251 3 251 3
bcxya

=== a page written byte by byte is read as a database
--- code
open(F, '>db.pag') or die;
print F chr(4), chr(0), chr(255), chr(3), chr(253), chr(3), chr(251), chr(3), chr(251), chr(3);
print F "\0" x 1009, "bcxya";
close F;
open(F, '>db.dir') or die;
close F;
use SDBM_File;
tie(%h, 'SDBM_File', 'db', 0, 0) or die;
print "[$h{a}] [$h{bc}]\n";
print join(",", keys %h), "\n";
--- stdout
[xy] []
a,bc

=== many page splits, then a reopen finds every pair
--- code
use SDBM_File;
tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
for $i (1 .. 3000) { $h{"key$i"} = "value $i " . ('x' x ($i % 50)) }
untie %h;
print -s 'db.dir' > 0 ? "split\n" : "no split\n";
print -s 'db.pag' > 100 * 1024 ? "many pages\n" : "few pages\n";
tie(%h, 'SDBM_File', 'db', 0, 0) or die;
$bad = 0;
for $i (1 .. 3000) { $bad++ unless $h{"key$i"} eq "value $i " . ('x' x ($i % 50)) }
print "bad $bad\n";
$n = 0;
%seen = ();
while (($k, $v) = each %h) { $n++; $seen{$k}++; $bad++ unless $v =~ /^value (\d+) / && $k eq "key$1" }
print "each $n ", scalar(keys %seen), " bad $bad\n";
print scalar(keys %h), "\n";
--- stdout
split
many pages
bad 0
each 3000 3000 bad 0
3000

=== deleting most keys keeps the rest and the scan passes over emptied pages
--- code
use SDBM_File;
tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
for $i (1 .. 1000) { $h{"k$i"} = "v$i" x 5 }
for $i (1 .. 1000) { next if $i % 97 == 0; delete $h{"k$i"} }
untie %h;
tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
print join(",", sort { $a cmp $b } keys %h), "\n";
print "$h{k97} $h{k970}\n";
--- stdout
k194,k291,k388,k485,k582,k679,k776,k873,k97,k970
v97v97v97v97v97 v970v970v970v970v970

=== keys and values keep NUL bytes and the largest pair fits
--- code
use SDBM_File;
tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
$h{"a\0b"} = "x\0y";
print length($h{"a\0b"}), " ", defined($h{a}) ? "a" : "-", "\n";
$h{k} = 'v' x 1007;
print length($h{k}), "\n";
eval { $h{kk} = 'v' x 1007 };
print $@;
eval { $h{"n\0ul"} = 'v' x 1008 };
print $@;
print length($h{k}), " ", scalar(keys %h), "\n";
--- stdout
3 -
1007
sdbm store returned -1, errno 22, key "kk" at prog.tn line 7.
sdbm store returned -1, errno 22, key "n" at prog.tn line 9.
1007 2

=== STORE in insert mode refuses an existing key
--- code
use SDBM_File;
$db = tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
$h{k} = 'old';
print $db->STORE('new', 'n', 0), "\n";
eval { $db->STORE('k', 'other', 0) };
print $@;
print "$h{k} $h{new}\n";
--- stdout re
0
sdbm store returned 1, errno {{\d+}}, key "k" at prog.tn line 5.
old n

=== a read-only database serves reads and refuses changes
--- code
use SDBM_File;
tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
$h{k} = 'v';
print tied(%h)->clearerr, "\n";
untie %h;
$db = tie(%h, 'SDBM_File', 'db', 0, 0) or die;
print "$h{k}\n";
eval { $h{k} = 'w' };
print $@;
print $db->DELETE('k'), " $h{k}\n";
print $db->clearerr, " ", $db->error, "\n";
--- stdout
0
v
No write permission to sdbm file at prog.tn line 8.
-1 v
1 0

=== error is set by the end of a scan and cleared by clearerr
--- code
use SDBM_File;
$db = tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
print $db->error, "\n";
$h{a} = 1;
@k = keys %h;
print $db->error, "\n";
print $db->clearerr, " ", $db->error, "\n";
print defined($db->FIRSTKEY) ? "a\n" : "none\n";
print defined($db->NEXTKEY('a')) ? "more\n" : "end\n";
print $db->error, "\n";
--- stdout
0
2
0 0
a
end
2

=== tie fails when the files cannot be opened
--- code
use SDBM_File;
print tie(%h, 'SDBM_File', 'nodir/db', 66, 0644) ? "tied\n" : "failed: $!\n";
print tie(%h, 'SDBM_File', 'absent', 0, 0) ? "tied\n" : "failed: $!\n";
--- stdout
failed: No such file or directory
failed: No such file or directory

=== a damaged page is refused and never read
--- code
open(F, '>db.pag') or die;
print F chr(2), chr(0), chr(0), chr(4), chr(1), chr(0), "\0" x 1018;
close F;
use SDBM_File;
$db = tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
print defined($h{a}) ? "defined\n" : "undef\n";
print $db->error, "\n";
$db->clearerr;
eval { $h{a} = 'b' };
print $@ ? "store failed\n" : "stored\n";
@k = keys %h;
print scalar(@k), "\n";
untie %h;
print -s 'db.pag', "\n";
--- stdout
undef
2
store failed
0
1024

=== keys colliding in their low hash bits give up after ten splits
--- code
use SDBM_File;
tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
# Keys "c0", "c1", ... whose hashes agree in the low 12 bits: the hash is
# h * 65599 + byte over the bytes.
sub hash { my $h = 0; for (split //, $_[0]) { $h = ($h * 65599 + ord($_)) % 4096 } $h }
%by = ();
for ($i = 0; ; $i++) { $k = "c$i"; push @{$by{hash($k)}}, $k; if (@{$by{hash($k)}} == 3) { @keys = @{$by{hash($k)}}; last } }
$h{$keys[0]} = 'x' x 400;
$h{$keys[1]} = 'x' x 400;
eval { $h{$keys[2]} = 'x' x 400 };
print $@ =~ /^sdbm store returned -1, errno \d+, key "c\d+" at / ? "died\n" : "?? $@\n";
print length($h{$keys[0]}), " ", length($h{$keys[1]}), " ", defined($h{$keys[2]}) ? "stored" : "absent", "\n";
--- stdout
died
400 400 absent
--- stderr
sdbm: cannot insert after SPLTMAX attempts.

=== wrong objects and argument counts die
# The forged object's own DESTROY dies too, as the eval frees it.
--- code
use SDBM_File;
$db = tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
eval { SDBM_File::FETCH([], 'k') }; print $@;
eval { SDBM_File::FETCH('SDBM_File', 'k') }; print $@;
eval { SDBM_File::DESTROY('db') }; print $@;
eval { SDBM_File::FETCH(bless(\(my $x = 12345), 'SDBM_File'), 'k') }; print $@;
eval { SDBM_File::FETCH($db) }; print $@;
eval { SDBM_File::STORE($db, 1, 2, 3, 4) }; print $@;
eval { SDBM_File::TIEHASH('SDBM_File', 'db') }; print $@;
eval { SDBM_File::DESTROY() }; print $@;
eval { SDBM_File::error() }; print $@;
--- stdout
db is not of type SDBM_File at prog.tn line 3.
db is not of type SDBM_File at prog.tn line 4.
db is not a reference at prog.tn line 5.
db is not a valid SDBM_File object at prog.tn line 6.
	(in cleanup) db is not a valid SDBM_File object at prog.tn line 6.
Usage: SDBM_File::FETCH(db, key) at prog.tn line 7.
Usage: SDBM_File::STORE(db, key, value, flags = DBM_REPLACE) at prog.tn line 8.
Usage: SDBM_File::TIEHASH(dbtype, filename, flags, mode) at prog.tn line 9.
Usage: SDBM_File::DESTROY(db) at prog.tn line 10.
Usage: SDBM_File::error(db) at prog.tn line 11.

=== a closed database is never reached again
--- code
use SDBM_File;
$db = tie(%h, 'SDBM_File', 'db', 66, 0644) or die;
$h{k} = 'v';
undef $db;
untie %h;
$db = SDBM_File->TIEHASH('db', 66, 0644);
print $db->FETCH('k'), "\n";
$db->DESTROY;
$db->DESTROY;
eval { $db->FETCH('k') }; print $@;
--- stdout
v
db is not a valid SDBM_File object at prog.tn line 10.

=== a class derived from SDBM_File ties too
--- code
package My::DB;
@ISA = ('SDBM_File');
package main;
use SDBM_File;
tie(%h, 'My::DB', 'db', 66, 0644) or die;
$h{x} = 'y';
print ref(tied %h), " $h{x}\n";
--- stdout
My::DB y

=== the bootstrap checks the module's version
--- code
$SDBM_File::VERSION = '2.00';
eval { SDBM_File::bootstrap('SDBM_File') };
print $@;
--- stdout
SDBM_File object version 1.00 does not match $SDBM_File::VERSION 2.00 at prog.tn line 2.
