# Changing directory, renaming, links, and making and removing directories.

=== chdir to a named directory
--- file sub/x
1
--- e
print chdir("sub"), " ", (-e "x" ? "in" : "out"), "\n";
--- stdout
1 in

=== chdir to a missing directory fails and stays
--- e
print chdir("missing"), " ", ($! + 0) ? "set" : "clear", "\n";
--- stdout
0 set

=== chdir with no operand goes to HOME
--- file home/x
1
--- env
HOME=home
--- e
print chdir(), " ", (-e "x" ? "in" : "out"), "\n";
--- stdout
1 in

=== chdir with HOME empty goes to LOGDIR
--- file logdir/y
1
--- env
HOME=
LOGDIR=logdir
--- e
print chdir(), " ", (-e "y" ? "in" : "out"), "\n";
--- stdout
1 in

=== chdir of the empty string uses HOME
--- file home/x
1
--- env
HOME=home
--- e
print chdir(""), " ", (-e "x" ? "in" : "out"), "\n";
--- stdout
1 in

=== chdir with neither variable gives 0
--- e
print chdir(), "\n";
--- stdout
0

=== rename moves a file and fails on a missing one
--- file a
x
--- e
print rename("a", "b"), (-e "a" ? 1 : 0), (-e "b" ? 1 : 0), rename("missing", "c"), "\n";
--- stdout
1010

=== symlink and readlink of a short target
--- e
print symlink("abc", "l"), " [", readlink("l"), "] ", length(readlink("l")), "\n";
--- stdout
1 [abc] 3

=== readlink of a plain file and of a missing name is undefined
--- file f
x
--- e
print defined(readlink("f")) ? "d" : "u", defined(readlink("missing")) ? "d" : "u", "\n";
--- stdout
uu

=== readlink of a target longer than 1024 bytes keeps all of it
--- e
my $t = "x" x 3000; symlink($t, "l"); print length(readlink("l")), " ", readlink("l") eq $t ? "same" : "cut", "\n";
--- stdout
3000 same

=== readlink uses $_ without an operand
--- e
symlink("tgt", "l"); $_ = "l"; print readlink, "\n";
--- stdout
tgt

=== symlink onto an existing name fails
--- file f
x
--- e
print symlink("abc", "f"), "\n";
--- stdout
0

=== mkdir makes a directory with the mode
--- e
print mkdir("d", 0700), " ", (-d "d" ? "dir" : "none"); printf " %o\n", (stat("d"))[2] & 07777;
--- stdout
1 dir 700

=== mkdir of an existing directory gives 0 and sets the error
--- e
mkdir("d", 0755); $! = 0; print mkdir("d", 0755), " ", $! + 0, "\n";
--- stdout
0 17

=== rmdir removes an empty directory only
--- file full/x
1
--- e
mkdir("empty", 0755); print rmdir("empty"), rmdir("full"), (-d "empty" ? 1 : 0), (-d "full" ? 1 : 0), "\n";
--- stdout
1001

=== rmdir uses $_ without an operand
--- e
mkdir("d", 0755); $_ = "d"; print rmdir, (-d "d" ? 1 : 0), "\n";
--- stdout
10

=== chroot is not offered
--- e
eval { chroot("/") }; print $@;
--- stdout
The chroot function is unimplemented at -e line 1.

=== link is not offered
--- file a
x
--- e
eval { link("a", "b") }; print $@, (-e "b" ? "made" : "none"), "\n";
--- stdout
The Unsupported function link function is unimplemented at -e line 1.
none

=== taint mode refuses outside data as names
--- switches
-T
--- env
X=zz
--- e
eval { mkdir($ENV{X}, 0755) } ; print $@; eval { chdir($ENV{X}) }; print $@; eval { symlink("a", $ENV{X}) }; print $@; print -e "zz" ? "made\n" : "none\n";
--- stdout
Insecure dependency in mkdir while running with -T switch at -e line 1.
Insecure dependency in chdir while running with -T switch at -e line 1.
Insecure dependency in symlink while running with -T switch at -e line 1.
none

=== unlink uses $_ without an operand
--- file a
x
--- e
$_ = "a"; print unlink, (-e "a" ? "left" : "gone"), "\n";
--- stdout
1gone

=== the list ops count names taken from an array
--- file a
x
--- file b
y
--- e
my @n = ("a", "b", "c"); print chmod(0600, @n), utime(5, 6, @n), unlink(@n), "\n";
--- stdout
222
