package Fcntl;

# File-control, open-flag and lock constants with the platform's values:
#
#   use Fcntl;                 # the F_*, FD_* and O_* names
#   use Fcntl ':flock';        # LOCK_SH, LOCK_EX, LOCK_NB and LOCK_UN
#
# Each name is a constant sub; a name the platform lacks dies when used.

require Exporter;
@ISA = ('Exporter');
$VERSION = '1.03';

Fcntl::bootstrap('Fcntl');

@EXPORT = qw(
    FD_CLOEXEC F_DUPFD F_EXLCK F_GETFD F_GETFL F_GETLK F_GETOWN F_POSIX
    F_RDLCK F_SETFD F_SETFL F_SETLK F_SETLKW F_SETOWN F_SHLCK F_UNLCK F_WRLCK
    O_ACCMODE O_APPEND O_ASYNC O_BINARY O_CREAT O_DEFER O_DSYNC O_EXCL
    O_EXLOCK O_NDELAY O_NOCTTY O_NONBLOCK O_RDONLY O_RDWR O_RSYNC O_SHLOCK
    O_SYNC O_TEXT O_TRUNC O_WRONLY
);
@EXPORT_OK = qw(
    FAPPEND FASYNC FCREAT FDEFER FEXCL FNDELAY FNONBLOCK FSYNC FTRUNC
    LOCK_SH LOCK_EX LOCK_NB LOCK_UN
);
%EXPORT_TAGS = (flock => [qw(LOCK_SH LOCK_EX LOCK_NB LOCK_UN)]);

sub _unavailable {
    my $name = shift;
    require Carp;
    Carp::croak("Fcntl macro $name is not available on this platform");
}

# The constant subs, made once here so that a lookup never changes $! of
# the script.
{
    local $!;
    foreach my $name (@EXPORT, @EXPORT_OK) {
        my $value = Fcntl::constant($name, 0);
        if ($! != 0) {
            eval "sub $name () { _unavailable('$name') }";
        } else {
            eval "sub $name () { $value }";
        }
        die $@ if $@;
    }
}

1;
