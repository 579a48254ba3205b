package IO::Seekable;

# Positions of handle objects: seek and tell, and getpos/setpos (native),
# whose position is an opaque string.

require IO;
require Exporter;
@ISA = ('Exporter');
$VERSION = '1.15';
@EXPORT = qw(SEEK_SET SEEK_CUR SEEK_END);

{
    foreach my $name (@EXPORT) {
        my $value = IO::Handle::constant($name);
        eval "sub $name () { $value }";
        die $@ if $@;
    }
}

sub seek {
    die 'usage: $io->seek(POS, WHENCE)' . "\n" if @_ != 3;
    my ($io, $pos, $whence) = @_;
    return seek($io, $pos, $whence);
}

sub tell {
    die 'usage: $io->tell()' . "\n" if @_ != 1;
    my $io = shift;
    return tell($io);
}

1;
