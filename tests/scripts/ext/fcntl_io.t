# Fcntl constants and the IO extension's handle functions and modules.

=== open flags combine as barewords after use Fcntl
--- e
use Fcntl;
print O_RDONLY, " ", O_WRONLY, " ", O_RDWR, " ", O_ACCMODE, "\n";
print O_RDWR|O_CREAT, " ", O_CREAT|O_EXCL|O_TRUNC, " ", O_APPEND, " ", O_NONBLOCK, "\n";
print F_GETFD, " ", F_SETFD, " ", FD_CLOEXEC, " ", F_GETOWN, "\n";
--- stdout
0 1 2 3
66 704 1024 2048
1 2 1 9

=== lock constants come with the flock tag
--- e
use Fcntl qw(:flock);
print LOCK_SH, LOCK_EX, LOCK_NB, LOCK_UN, "\n";
print defined(&main::O_RDWR) ? "has" : "none", "\n";
--- stdout
1248
none

=== Fcntl::constant and the error number
--- e
require Fcntl;
foreach my $name (qw(O_WRONLY F_GETOWN O_BINARY F_NOSUCH LOCKFILE OPEN XYZ LOCK_EX)) {
    my $v = Fcntl::constant($name, 0);
    printf "%s %s %d\n", $name, $v, $! + 0;
}
--- stdout
O_WRONLY 1 0
F_GETOWN 9 0
O_BINARY 0 2
F_NOSUCH 0 22
LOCKFILE 0 2
OPEN 0 2
XYZ 0 22
LOCK_EX 2 0

=== a name the platform lacks dies when used; the constants keep $!
--- e
require Fcntl;
$! = 7;
Fcntl->import('O_TEXT');
print Fcntl::O_RDWR(), " ", $! + 0, "\n";
eval { my $x = O_TEXT() };
print $@;
eval { Fcntl::constant('O_RDWR') };
print $@;
--- stdout
2 7
Fcntl macro O_TEXT is not available on this platform at -e line 5.
Usage: Fcntl::constant(name,arg) at -e line 7.

=== bootstraps check the module's version
--- e
eval { Fcntl::bootstrap('Fcntl', '9.9') };
print $@;
$IO::VERSION = '1.0';
eval { IO::bootstrap('IO') };
print $@;
eval { attrs::bootstrap('attrs', '1.0') };
print $@ ? "failed\n" : "ok\n";
--- stdout
Fcntl object version 1.03 does not match bootstrap parameter 9.9 at -e line 1.
IO object version 1.15 does not match $IO::VERSION 1.0 at -e line 4.
ok

=== IO::Handle::constant
--- e
require IO;
foreach my $name (qw(SEEK_SET SEEK_CUR SEEK_END _IOFBF _IOLBF _IONBF SEEK_HOLE _IOXX)) {
    my $v = IO::Handle::constant($name);
    print $name, " ", defined $v ? $v : "undef", "\n";
}
eval { IO::Handle::constant() };
print $@;
--- stdout
SEEK_SET 0
SEEK_CUR 1
SEEK_END 2
_IOFBF 0
_IOLBF 1
_IONBF 2
SEEK_HOLE undef
_IOXX undef
Usage: IO::Handle::constant(name) at -e line 6.

=== getpos and setpos restore the read position
--- file data
one
two
three
--- e
use IO::File;
my $fh = IO::File->new("data", "r") or die "open: $!";
my $first = <$fh>;
my $pos = $fh->getpos;
print length($pos), "\n";
my $second = <$fh>;
print $fh->setpos($pos), "\n";
print scalar(<$fh>);
my $r = $fh->setpos("1234567");
print defined $r ? "defined" : "undef", " ", $! + 0, "\n";
close $fh;
print defined(IO::Seekable::getpos($fh)) ? "defined" : "undef", " ", $! + 0, "\n";
--- stdout
16
0 but true
two
undef 22
undef 22

=== flush, setvbuf and setbuf follow the handle's streams
--- file data
text
--- e
use IO::File;
my $in = IO::File->new("<data") or die;
my $r = $in->flush;
print defined $r ? "defined" : "undef", " ", $! + 0, "\n";
print $in->setvbuf(undef, IO::Handle::_IOLBF(), 100), "\n";
print scalar(<$in>);
my $out = IO::File->new("out", "w") or die;
my $buf = "";
print $out->setvbuf($buf, IO::Handle::_IOFBF(), 16), "\n";
undef $buf;
print $out "buffered ", "x" x 40, "\n";
$out->setbuf("");
print $out "second\n";
print $out->flush, "\n";
close $out;
open(IN, "<out") or die;
print <IN>;
--- stdout
undef 22
0 but true
text
0 but true
0 but true
buffered xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
second

=== a buffer given to STDOUT stays safe when the script drops its string
--- e
require IO;
my $b = "";
IO::Handle::setbuf(\*STDOUT, $b);
undef $b;
$b = "z" x 100000;
print "still ", length($b), "\n";
IO::Handle::setbuf(\*STDOUT, undef);
print "unbuffered\n";
--- stdout
still 100000
unbuffered

=== new_tmpfile gives an unnamed read-write IO::File
--- e
use IO::File;
my $t = IO::File->new_tmpfile or die "tmpfile: $!";
print ref($t), "\n";
print $t "hello\n", "world\n";
seek($t, 0, 0);
print <$t>;
print join(",", grep /_GEN_/, keys %IO::File::), "|\n";
my $u = IO::File::new_tmpfile('My::Tmp');
print ref($u), "\n";
eval { IO::File::new_tmpfile(1, 2) };
print $@;
--- stdout
IO::File
hello
world
|
My::Tmp
Usage: IO::File::new_tmpfile(packname = "IO::File") at -e line 10, <_GEN_0> line 2.

=== ungetc, error, clearerr and untaint
--- file data
abc
--- e
use IO::File;
my $fh = IO::File->new("data", "r") or die;
print getc($fh), "\n";
print $fh->ungetc(ord "X"), "\n";
print getc($fh), getc($fh), "\n";
print $fh->error, " ", $fh->clearerr, "\n";
open(F, "<data") or die;
close F;
print IO::Handle::untaint(\*F), "\n";
print IO::Handle::error(\*F), " ", $! + 0, "\n";
print IO::Handle::clearerr(\*F), " ", $! + 0, "\n";
print IO::Handle::ungetc(\*F, 65), " ", $! + 0, "\n";
--- stdout
a
88
Xb
0 0
0
-1 22
-1 22
-1 22

=== ungetc refuses a handle that is writing
--- e
use IO::Handle;
print STDOUT->ungetc(65), " ", $! + 0, "\n";
print "still printing\n";
open(F, "+>rw") or die;
print F "abc";
print F->ungetc(66), " ", $! + 0, "\n";
seek(F, 0, 0);
print getc(F), F->ungetc(67), getc(F), getc(F), "\n";
--- stdout
-1 22
still printing
-1 22
a67Cb

=== setvbuf and setbuf leave input that is waiting alone
--- file data
abcdef
--- e
use IO::Handle;
open(R, "data") or die;
getc(R);
R->ungetc(81);
my $r = R->setvbuf("x", 0, 8);
print defined $r ? "set" : "refused", " ", $! + 0, "\n";
print getc(R), getc(R), "\n";
open(RW, "+<data") or die;
getc(RW);
RW->setbuf(undef);
print getc(RW), getc(RW), "\n";
my @rest = <R>;
print @rest;
print R->setvbuf(undef, 0, 8), "\n";
--- stdout
refused 22
Qb
bc
cdef
0 but true

=== arguments that name no handle die
--- e
require IO;
eval { IO::Handle::flush("NOSUCH") };
print $@;
eval { IO::Handle::flush() };
print $@;
eval { IO::Handle::setvbuf(\*STDOUT, undef, 0) };
print $@;
--- stdout
Bad filehandle: NOSUCH at -e line 2.
Usage: IO::Handle::flush(handle) at -e line 4.
Usage: IO::Handle::setvbuf(handle, buf, type, size) at -e line 6.

=== handle methods on real files
--- e
use IO::File;
use IO::Handle;
my $out = IO::File->new("notes", "w") or die "open: $!";
print $out->opened ? "open" : "closed", "\n";
$out->print("line 1\n");
$out->printf("line %d\n", 2);
$out->autoflush(1);
$out->close;
print $out->opened ? "open" : "closed", "\n";
my $in = IO::File->new("<notes") or die;
print $in->getline;
my @rest = $in->getlines;
print scalar(@rest), ": @rest";
print $in->eof ? "eof" : "more", "\n";
$in->seek(0, SEEK_SET);
print $in->tell, " ", $in->getline;
$in->close;
my $io = IO::Handle->new;
print ref($io), "\n";
$| = 1;
$io->fdopen(fileno(STDOUT), "w") or die "fdopen: $!";
$io->print("through fdopen\n");
$io->flush;
print defined(IO::File->new("no/such/file")) ? "opened" : "failed", "\n";
--- stdout
open
closed
line 1
1: line 2
eof
0 line 1
IO::Handle
through fdopen
failed

=== forged handle objects die cleanly
--- e
require IO;
my $x = 5;
foreach my $h (bless(\$x, 'IO::File'), 12345, '', [1]) {
    eval { IO::Handle::flush($h) };
    print $@;
    eval { IO::Seekable::setpos($h, "x" x 16) };
    print $@;
}
--- stdout
Bad filehandle: 5 at -e line 4.
Bad filehandle: 5 at -e line 6.
Bad filehandle: 12345 at -e line 4.
Bad filehandle: 12345 at -e line 6.
Bad filehandle:  at -e line 4.
Bad filehandle:  at -e line 6.
Can't use an undefined value as filehandle reference at -e line 4.
Can't use an undefined value as filehandle reference at -e line 6.

=== untaint makes what is read from the handle untainted
--- switches
-T
--- file data
one
two
--- e
sub tainted { !eval { eval("#" . substr($_[0], 0, 0)); 1 } }
require IO;
open(F, "<data") or die;
my $first = <F>;
print tainted($first) ? "tainted" : "clean", "\n";
print IO::Handle::untaint(\*F), "\n";
my $second = <F>;
print tainted($second) ? "tainted" : "clean", "\n";
--- stdout
tainted
0
clean
