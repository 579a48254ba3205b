package IO::File;

# File handle objects.
#
#   $fh = IO::File->new("name", "r") or die;      # or "<name", "w", "a", ...
#   $fh = IO::File->new("name", O_RDWR|O_CREAT, 0644);
#   $fh = IO::File->new_tmpfile;                  # anonymous, read-write
#
# Methods come from IO::Handle and IO::Seekable; new_tmpfile is native.

require IO::Handle;
require IO::Seekable;
require Exporter;
@ISA = ('IO::Handle', 'IO::Seekable', 'Exporter');
$VERSION = '1.15';
@EXPORT = @IO::Seekable::EXPORT;

*SEEK_SET = \&IO::Seekable::SEEK_SET;
*SEEK_CUR = \&IO::Seekable::SEEK_CUR;
*SEEK_END = \&IO::Seekable::SEEK_END;

sub new {
    my $class = ref($_[0]) || $_[0] || 'IO::File';
    shift;
    die "usage: new $class [FILENAME [,MODE [,PERMS]]]\n" if @_ > 3;
    my $fh = $class->SUPER::new();
    if (@_) {
        $fh->open(@_) or return undef;
    }
    return $fh;
}

sub open {
    die 'usage: $fh->open(FILENAME [,MODE [,PERMS]])' . "\n" if @_ < 2 || @_ > 4;
    my ($fh, $file) = @_;
    if (@_ > 2) {
        my ($mode, $perms) = @_[2, 3];
        if ($mode =~ /^\d+$/) {
            $perms = 0666 unless defined $perms;
            return sysopen($fh, $file, $mode, $perms);
        }
        $file = "./$file" if $file =~ m{^\s};
        return open($fh, IO::Handle::_open_mode($mode) . " $file");
    }
    return open($fh, $file);
}

1;
