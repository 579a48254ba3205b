package POSIX;

# The system interface: the platform's named constants, character-class
# tests, locale, signal sets and actions, terminal attributes, and thin
# wrappers of the system calls.  The functions are native; this module
# loads them and makes each constant a sub of its own name.

require Exporter;
@ISA = ('Exporter');
$VERSION = '1.02';

POSIX::bootstrap('POSIX', $VERSION);

# Constants with a fixed value; a name the platform lacks gets no sub.
@fixed_constants = qw(
    E2BIG EACCES EADDRINUSE EADDRNOTAVAIL EAFNOSUPPORT EAGAIN EALREADY
    EBADF EBUSY ECHILD ECONNABORTED ECONNREFUSED ECONNRESET EDEADLK
    EDESTADDRREQ EDOM EDQUOT EEXIST EFAULT EFBIG EHOSTDOWN EHOSTUNREACH
    EINPROGRESS EINTR EINVAL EIO EISCONN EISDIR ELOOP EMFILE EMLINK
    EMSGSIZE ENAMETOOLONG ENETDOWN ENETRESET ENETUNREACH ENFILE ENOBUFS
    ENODEV ENOENT ENOEXEC ENOLCK ENOMEM ENOPROTOOPT ENOSPC ENOSYS ENOTBLK
    ENOTCONN ENOTDIR ENOTEMPTY ENOTSOCK ENOTTY ENXIO EOPNOTSUPP EPERM
    EPFNOSUPPORT EPIPE EPROCLIM EPROTONOSUPPORT EPROTOTYPE ERANGE EREMOTE
    ERESTART EROFS ESHUTDOWN ESOCKTNOSUPPORT ESPIPE ESRCH ESTALE ETIMEDOUT
    ETOOMANYREFS ETXTBSY EUSERS EWOULDBLOCK EXDEV DBL_DIG DBL_EPSILON
    DBL_MANT_DIG DBL_MAX DBL_MAX_10_EXP DBL_MAX_EXP DBL_MIN DBL_MIN_10_EXP
    DBL_MIN_EXP FLT_DIG FLT_EPSILON FLT_MANT_DIG FLT_MAX FLT_MAX_10_EXP
    FLT_MAX_EXP FLT_MIN FLT_MIN_10_EXP FLT_MIN_EXP FLT_RADIX FLT_ROUNDS
    HUGE_VAL LDBL_DIG LDBL_EPSILON LDBL_MANT_DIG LDBL_MAX LDBL_MAX_10_EXP
    LDBL_MAX_EXP LDBL_MIN LDBL_MIN_10_EXP LDBL_MIN_EXP ARG_MAX CHAR_BIT
    CHAR_MAX CHAR_MIN CHILD_MAX INT_MAX INT_MIN LINK_MAX LONG_MAX LONG_MIN
    MAX_CANON MAX_INPUT MB_LEN_MAX NAME_MAX NGROUPS_MAX OPEN_MAX PATH_MAX
    PIPE_BUF SCHAR_MAX SCHAR_MIN SHRT_MAX SHRT_MIN SSIZE_MAX STREAM_MAX
    TZNAME_MAX UCHAR_MAX UINT_MAX ULONG_MAX USHRT_MAX B0 B50 B75 B110 B134
    B150 B200 B300 B600 B1200 B1800 B2400 B4800 B9600 B19200 B38400 BRKINT
    CLOCAL CREAD CS5 CS6 CS7 CS8 CSIZE CSTOPB ECHO ECHOE ECHOK ECHONL HUPCL
    ICANON ICRNL IEXTEN IGNBRK IGNCR IGNPAR INLCR INPCK ISIG ISTRIP IXOFF
    IXON NOFLSH OPOST PARENB PARMRK PARODD TOSTOP NCCS VEOF VEOL VERASE
    VINTR VKILL VMIN VQUIT VSTART VSTOP VSUSP VTIME TCIFLUSH TCIOFF
    TCIOFLUSH TCION TCOFLUSH TCOOFF TCOON TCSADRAIN TCSAFLUSH TCSANOW
    F_DUPFD F_GETFD F_GETFL F_GETLK F_OK F_RDLCK F_SETFD F_SETFL F_SETLK
    F_SETLKW F_UNLCK F_WRLCK FD_CLOEXEC O_ACCMODE O_APPEND O_CREAT O_EXCL
    O_NOCTTY O_NONBLOCK O_RDONLY O_RDWR O_TRUNC O_WRONLY R_OK W_OK X_OK
    SEEK_CUR SEEK_END SEEK_SET S_IRGRP S_IROTH S_IRUSR S_IRWXG S_IRWXO
    S_IRWXU S_ISGID S_ISUID S_IWGRP S_IWOTH S_IWUSR S_IXGRP S_IXOTH S_IXUSR
    SIGABRT SIGALRM SIGCHLD SIGCONT SIGFPE SIGHUP SIGILL SIGINT SIGKILL
    SIGPIPE SIGQUIT SIGSEGV SIGSTOP SIGTERM SIGTSTP SIGTTIN SIGTTOU SIGUSR1
    SIGUSR2 SIG_BLOCK SIG_DFL SIG_ERR SIG_IGN SIG_SETMASK SIG_UNBLOCK
    SA_NOCLDSTOP SA_NOCLDWAIT SA_NODEFER SA_ONSTACK SA_RESETHAND SA_RESTART
    SA_SIGINFO WNOHANG WUNTRACED LC_ALL LC_COLLATE LC_CTYPE LC_MONETARY
    LC_NUMERIC LC_TIME _PC_CHOWN_RESTRICTED _PC_LINK_MAX _PC_MAX_CANON
    _PC_MAX_INPUT _PC_NAME_MAX _PC_NO_TRUNC _PC_PATH_MAX _PC_PIPE_BUF
    _PC_VDISABLE _SC_ARG_MAX _SC_CHILD_MAX _SC_CLK_TCK _SC_JOB_CONTROL
    _SC_NGROUPS_MAX _SC_OPEN_MAX _SC_SAVED_IDS _SC_STREAM_MAX
    _SC_TZNAME_MAX _SC_VERSION _POSIX_ARG_MAX _POSIX_CHILD_MAX
    _POSIX_CHOWN_RESTRICTED _POSIX_JOB_CONTROL _POSIX_LINK_MAX
    _POSIX_MAX_CANON _POSIX_MAX_INPUT _POSIX_NAME_MAX _POSIX_NGROUPS_MAX
    _POSIX_NO_TRUNC _POSIX_OPEN_MAX _POSIX_PATH_MAX _POSIX_PIPE_BUF
    _POSIX_SAVED_IDS _POSIX_SSIZE_MAX _POSIX_STREAM_MAX _POSIX_TZNAME_MAX
    _POSIX_VDISABLE _POSIX_VERSION BUFSIZ CLK_TCK CLOCKS_PER_SEC EOF
    EXIT_FAILURE EXIT_SUCCESS FILENAME_MAX L_ctermid L_cuserid L_tmpnam
    MB_CUR_MAX NULL RAND_MAX STDERR_FILENO STDIN_FILENO STDOUT_FILENO
    TMP_MAX
);

# Constants computed from their argument (file modes, wait statuses).
@computed_constants = qw(
    S_ISBLK S_ISCHR S_ISDIR S_ISFIFO S_ISREG WEXITSTATUS WIFEXITED
    WIFSIGNALED WIFSTOPPED WSTOPSIG WTERMSIG
);

@exported_functions = qw(
    isalnum isalpha iscntrl isdigit isgraph islower isprint ispunct isspace
    isupper isxdigit localeconv setlocale acos asin atan ceil cosh floor
    fmod frexp ldexp log10 modf sinh tan tanh sigaction sigpending
    sigprocmask sigsuspend _exit dup dup2 lseek nice setpgid setsid
    tcgetpgrp tcsetpgrp uname tmpnam abort mblen mbstowcs mbtowc wcstombs
    wctomb strcoll strtod strtol strtoul strxfrm mkfifo tcdrain tcflow
    tcflush tcsendbreak asctime clock ctime difftime mktime strftime tzset
    tzname access ctermid cuserid fpathconf pathconf pause sysconf ttyname
);

# Names that would hide a built-in operator: given only on request.
@requested_functions = qw(
    close open pipe read times write
);

{
    # The lookup reports through the error number; the caller's stays.
    local $!;
    foreach my $name (@fixed_constants) {
        my $value = constant($name, 0);
        next unless $! == 0;
        *{$name} = sub () { $value };
        push @EXPORT, $name;
    }
}

foreach my $name (@computed_constants) {
    *{$name} = sub {
        local $!;
        constant($name, $_[0]);
    };
}

push @EXPORT, @computed_constants, @exported_functions;
@EXPORT_OK = (@requested_functions);

package POSIX::SigAction;

# A signal action: HANDLER (a sub name, "DEFAULT" or "IGNORE"), MASK (a
# POSIX::SigSet of signals blocked while it runs) and FLAGS (SA_ bits).
sub new {
    my ($class, $handler, $mask, $flags) = @_;
    bless { HANDLER => $handler, MASK => $mask, FLAGS => $flags || 0 }, $class;
}

1;
