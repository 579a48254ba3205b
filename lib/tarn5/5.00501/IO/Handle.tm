package IO::Handle;

# Handle objects: references to globs blessed into IO::Handle or a class
# derived from it.
#
#   $io = IO::Handle->new;
#   $io->fdopen(fileno(STDOUT), "w");
#   $io->autoflush(1);
#   $io->print("text\n");
#
# Native (the IO extension): ungetc, error, clearerr, untaint, flush,
# setbuf, setvbuf and constant (_IOFBF, _IOLBF, _IONBF, SEEK_SET, SEEK_CUR,
# SEEK_END).

require IO;
require Exporter;
@ISA = ('Exporter');
$VERSION = '1.15';
@EXPORT_OK = qw(_IOFBF _IOLBF _IONBF);

{
    my @names = qw(_IOFBF _IOLBF _IONBF);
    foreach my $name (@names) {
        my $value = IO::Handle::constant($name);
        eval "sub $name () { $value }";
        die $@ if $@;
    }
}

$_gen = 0;

# A new glob that belongs to no name in the package.
sub _new_glob {
    my $name = "_GEN_" . $_gen++;
    my $ref = \*{"IO::Handle::$name"};
    delete $IO::Handle::{$name};
    return $ref;
}

sub new {
    my $class = ref($_[0]) || $_[0] || 'IO::Handle';
    die "usage: new $class\n" if @_ != 1;
    return bless(_new_glob(), $class);
}

sub new_from_fd {
    my $class = ref($_[0]) || $_[0] || 'IO::Handle';
    die "usage: new_from_fd $class FD, MODE\n" if @_ != 3;
    my $io = bless(_new_glob(), $class);
    $io->fdopen($_[1], $_[2]) || return undef;
    return $io;
}

# "r", "w", "a", "r+" and the "<", ">", ">>", "+<" forms.
sub _open_mode {
    my $mode = shift;
    my %modes = ('r' => '<', 'w' => '>', 'a' => '>>', 'r+' => '+<', 'w+' => '+>', 'a+' => '+>>');
    $mode =~ s/b//;
    return exists $modes{$mode} ? $modes{$mode} : $mode;
}

sub fdopen {
    die 'usage: $io->fdopen(FD, MODE)' . "\n" if @_ != 3;
    my ($io, $fd, $mode) = @_;
    if (ref $fd && "$fd" =~ /GLOB\(/) {
        $fd = fileno($fd);
    }
    return open($io, _open_mode($mode) . "&=" . $fd) ? $io : undef;
}

sub close { my $io = shift; close($io) }
sub opened { defined fileno($_[0]) }
sub fileno { my $io = shift; fileno($io) }
sub getc { my $io = shift; getc($io) }
sub eof { my $io = shift; eof($io) }
sub print { my $io = shift; print $io @_ }
sub printf { my $io = shift; my $fmt = shift; printf $io $fmt, @_ }
sub binmode { my $io = shift; binmode($io) }

sub getline {
    die 'usage: $io->getline' . "\n" if @_ != 1;
    my $io = shift;
    return scalar <$io>;
}

sub getlines {
    die 'usage: $io->getlines' . "\n" if @_ != 1;
    die 'Can\'t call $io->getlines in a scalar context, use $io->getline' . "\n" unless wantarray;
    my $io = shift;
    return <$io>;
}

sub autoflush {
    my $io = shift;
    my $old = select($io);
    my $prev = $|;
    $| = @_ ? $_[0] : 1;
    select($old);
    return $prev;
}

sub write {
    my ($io, $buf, $len, $offset) = @_;
    $len = length($buf) unless defined $len;
    $offset = 0 unless defined $offset;
    return print $io substr($buf, $offset, $len);
}

sub syswrite {
    my $io = shift;
    return syswrite($io, $_[0], defined $_[1] ? $_[1] : length($_[0]), $_[2] || 0);
}

sub sysread {
    my $io = shift;
    return sysread($io, $_[0], $_[1], $_[2] || 0);
}

sub stat { my $io = shift; stat($io) }

1;
