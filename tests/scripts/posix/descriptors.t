# Descriptor wrappers on files in the case directory: open, read, write,
# lseek, dup, dup2, pipe and close, with their status results.

=== open, write, seek and read back a file
--- e
use POSIX ();
my $fd = POSIX::open("data.txt", POSIX::O_WRONLY() | POSIX::O_CREAT() | POSIX::O_TRUNC(), 0644);
print $fd > 2 ? "fd\n" : "bad fd $fd\n";
print POSIX::write($fd, "hello world", 11), "\n";
print POSIX::close($fd), "\n";
$fd = POSIX::open("data.txt");
print POSIX::lseek($fd, 0, POSIX::SEEK_SET()), "\n";
print POSIX::lseek($fd, 6, POSIX::SEEK_SET()), "\n";
my $buf = "previous contents that are long";
print POSIX::read($fd, $buf, 100), " [$buf]\n";
print POSIX::read($fd, $buf, 100), " [$buf]\n";
print POSIX::lseek($fd, 100, POSIX::SEEK_SET()), "\n";
print POSIX::lseek($fd, 2 ** 32 + 5, POSIX::SEEK_SET()), "\n";
print POSIX::close($fd), "\n";
printf "%o\n", (stat "data.txt")[2] & 0777;
--- stdout
fd
11
0 but true
0 but true
6
5 [world]
0 but true []
100
4294967301
0 but true
644

=== a failing call gives undef with $! set
--- e
use POSIX ();
my $r = POSIX::open("missing/file");
print defined $r ? "defined" : "undef", " ", $! == POSIX::ENOENT() ? "ENOENT" : "$!", "\n";
$r = POSIX::close(9999);
print defined $r ? "defined" : "undef", " ", $! == POSIX::EBADF() ? "EBADF" : "$!", "\n";
$r = POSIX::read(9999, my $b, 1);
print defined $r ? "defined" : "undef", " ", $! == POSIX::EBADF() ? "EBADF" : "$!", "\n";
$r = POSIX::lseek(9999, 0, 0);
print defined $r ? "defined" : "undef", "\n";
--- stdout
undef ENOENT
undef EBADF
undef EBADF
undef

=== closing an open descriptor is 0 but true, then undef
--- e
use POSIX ();
my $fd = POSIX::dup(0);
print $fd =~ /^\d+$/ ? "plain integer\n" : "other: $fd\n";
my $r = POSIX::close($fd);
print $r ? "true" : "false", " ", $r + 0, "\n";
$r = POSIX::close($fd);
print defined $r ? "defined\n" : "undef\n";
--- stdout
plain integer
true 0
undef

=== open returning descriptor 0 gives 0 but true
--- e
use POSIX ();
POSIX::close(0);
my $fd = POSIX::open("in.txt");
print "[$fd] ", $fd ? "true" : "false", " ", $fd + 0, "\n";
--- file in.txt
x
--- stdout
[0 but true] true 0

=== a pipe carries bytes; a read at end of file gives 0 but true
--- e
use POSIX ();
my @p = POSIX::pipe();
print scalar(@p), "\n";
print POSIX::write($p[1], "abcdefgh", 5), "\n";
my $buf = "zzzzzzzzzzzzzzzz";
print POSIX::read($p[0], $buf, 10), " [$buf] ", length($buf), "\n";
POSIX::close($p[1]);
print POSIX::read($p[0], $buf, 10), " [$buf]\n";
--- stdout
2
5
5 [abcde] 5
0 but true []

=== read fills the variable behind a reference; a number buffer becomes a string
--- e
use POSIX ();
my ($r, $w) = POSIX::pipe();
POSIX::write($w, "42xy", 4);
my $buf = 17;
POSIX::read($r, \$buf, 2);
print "[$buf]\n";
POSIX::read($r, $buf, 2);
print "[$buf]\n";
--- stdout
[42]
[xy]

=== read replaces a reference to an array or hash, never reads into a glob
--- e
use POSIX ();
my ($r, $w) = POSIX::pipe();
POSIX::write($w, "XYZabcdef", 9);
my $aref = [1];
print POSIX::read($r, $aref, 3), " [$aref] ", ref(\$aref), "\n";
my $href = {k => 1};
POSIX::read($r, $href, 2);
print "[$href]\n";
my $copy = *G;
POSIX::read($r, $copy, 2);
print "[$copy] ", ref(\$copy), "\n";
eval { POSIX::read($r, *G, 2) };
print $@;
print *G, "\n";
undef $aref;
print "freed\n";
--- stdout
3 [XYZ] SCALAR
[ab]
[cd] SCALAR
Can't coerce GLOB to string in entersub at -e line 12.
*main::G
freed

=== write never reads past the string, and negative counts are refused
--- e
use POSIX ();
my ($r, $w) = POSIX::pipe();
print POSIX::write($w, "abc", 1000), "\n";
my $x = POSIX::write($w, "abc", -1);
print defined $x ? "defined" : "undef", " ", $! == POSIX::EINVAL() ? "EINVAL" : "$!", "\n";
my $buf;
$x = POSIX::read($r, $buf, -5);
print defined $x ? "defined" : "undef", " ", $! == POSIX::EINVAL() ? "EINVAL" : "$!", "\n";
print POSIX::read($r, $buf, 10), " [$buf]\n";
--- stdout
3
undef EINVAL
undef EINVAL
3 [abc]

=== dup2 places a descriptor where asked
--- e
use POSIX ();
my $fd = POSIX::open("out.txt", POSIX::O_WRONLY() | POSIX::O_CREAT(), 0600);
print POSIX::dup2($fd, 7), "\n";
POSIX::write(7, "via seven\n", 10);
POSIX::close(7);
POSIX::close($fd);
open(F, "out.txt") or die; print <F>;
--- stdout
7
via seven

=== open checks taint only for writing opens
--- switches
-T
--- e
use POSIX ();
my $name = "t.txt" . substr($ENV{PATH}, 0, 0);
my $fd = POSIX::open($name, POSIX::O_RDONLY());
print defined $fd ? "opened\n" : "not opened\n";
eval { POSIX::open($name, POSIX::O_WRONLY() | POSIX::O_CREAT()) };
print $@;
eval { POSIX::mkfifo($name, 0600) };
print $@;
--- file t.txt
x
--- stdout
opened
Insecure dependency in open while running with -T switch at -e line 5.
Insecure dependency in mkfifo while running with -T switch at -e line 7.

=== the descriptor wrappers check their argument counts
--- e
use POSIX ();
eval { POSIX::open() }; print $@;
eval { POSIX::open(1, 2, 3, 4) }; print $@;
eval { POSIX::close() }; print $@;
eval { POSIX::dup() }; print $@;
eval { POSIX::dup2(1) }; print $@;
eval { POSIX::lseek(1, 2) }; print $@;
eval { POSIX::read(1, 2) }; print $@;
eval { POSIX::write(1, 2) }; print $@;
eval { POSIX::pipe(1) }; print $@;
--- stdout
Usage: POSIX::open(filename, flags = O_RDONLY, mode = 0666) at -e line 2.
Usage: POSIX::open(filename, flags = O_RDONLY, mode = 0666) at -e line 3.
Usage: POSIX::close(fd) at -e line 4.
Usage: POSIX::dup(fd) at -e line 5.
Usage: POSIX::dup2(fd1, fd2) at -e line 6.
Usage: POSIX::lseek(fd, offset, whence) at -e line 7.
Usage: POSIX::read(fd, buffer, nbytes) at -e line 8.
Usage: POSIX::write(fd, buffer, nbytes) at -e line 9.
Usage: POSIX::pipe() at -e line 10.
