# dbmopen and dbmclose through the AnyDBM_File module of the library,
# which picks SDBM_File.

=== dbmopen creates a database that a second dbmopen reads back
--- code
dbmopen(%h, 'db', 0644) or die "dbmopen: $!";
print ref(tied %h), " ", join(",", @AnyDBM_File::ISA), "\n";
$h{$_} = $_ * $_ for 1 .. 500;
dbmclose(%h);
print -e 'db.pag' && -e 'db.dir' ? "files\n" : "no files\n";
dbmopen(%g, 'db', 0644) or die;
$sum = 0;
$sum += $g{$_} for 1 .. 500;
print scalar(keys %g), " $sum\n";
delete $g{7};
dbmclose(%g);
dbmopen(%g, 'db', 0) or die;
print defined $g{7} ? "kept\n" : "deleted\n";
--- stdout
AnyDBM_File SDBM_File
files
500 41791750
deleted

=== mode 0 on a missing database fails
--- code
print dbmopen(%h, 'absent', 0) ? "opened\n" : "failed\n";
--- stdout
failed
