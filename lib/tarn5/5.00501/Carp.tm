package Carp;

# Warnings and dies that name the caller's position instead of the line
# where they are raised.
#
# croak and carp report where the calling code was called from: frames of
# the package that raised the message, and of packages related to it
# through @ISA or @CARP_NOT, are skipped.  When no frame outside them is
# left, the full backtrace is given instead.  confess and cluck always
# give the full backtrace: the position where they were called, then one
# line per frame, "\tSUB(ARGS) called at FILE line N".
#
# $Carp::CarpLevel skips that many more frames; $Carp::Verbose (or
# "use Carp 'verbose'") makes croak and carp give backtraces too.

require Exporter;
@EXPORT = qw(confess croak carp);
@EXPORT_OK = qw(cluck longmess shortmess);

$CarpLevel = 0 unless defined $CarpLevel;
$Verbose = 0 unless defined $Verbose;
$MaxArgLen = 64 unless defined $MaxArgLen;
$MaxArgNums = 8 unless defined $MaxArgNums;
$VERSION = '1.00';

sub import {
    my @rest;
    foreach my $name (@_) {
        if ($name eq 'verbose') { $Verbose = 1 } else { push @rest, $name }
    }
    local $Exporter::ExportLevel = $Exporter::ExportLevel + 1;
    Exporter::import(@rest);
}

sub croak { die shortmess_at(1, @_) }
sub confess { die longmess_at(1, @_) }
sub carp { warn shortmess_at(1, @_) }
sub cluck { warn longmess_at(1, @_) }

sub shortmess { shortmess_at(1, @_) }
sub longmess { longmess_at(1, @_) }

# One frame seen from the caller of frame_info: caller's list, and in
# {args} the frame's arguments when the call passed any.
sub frame_info {
    my $level = shift() + 1;
    my @frame;
    my @args;
    {
        package DB;
        @frame = caller($level);
        @args = @DB::args if @frame && $frame[4];
    }
    return unless @frame;
    my %info = (
        package => $frame[0],
        file => $frame[1],
        line => $frame[2],
        sub => $frame[3],
        hasargs => $frame[4],
        evaltext => $frame[6],
        is_require => $frame[7],
        args => \@args,
    );
    return \%info;
}

# The level, seen from the caller, of the code that called croak, confess
# or one of the others: the first frame from level $from up that was not
# called from package Carp.
sub first_outside_frame {
    my $from = shift;
    my $level = $from + 1;
    while (1) {
        my $frame = frame_info($level);
        return $level - 1 unless $frame;
        return $level - 1 if $frame->{package} ne 'Carp';
        $level++;
    }
}

sub format_arg {
    my $arg = shift;
    return 'undef' unless defined $arg;
    return "$arg" if ref $arg;
    my $text = "$arg";
    return $text if $text =~ /^-?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][-+]?\d+)?\z/;
    if (length($text) > $MaxArgLen) {
        $text = substr($text, 0, $MaxArgLen) . '...';
    }
    $text =~ s/([\\'])/\\$1/g;
    $text =~ s/([^\x20-\x7e])/sprintf("\\x{%x}", ord($1))/eg;
    return "'$text'";
}

# What a backtrace line says a frame was: a call with its arguments, or
# the kind of eval.
sub frame_title {
    my $frame = shift;
    my $sub = $frame->{sub};
    if ($sub eq '(eval)') {
        my $text = $frame->{evaltext};
        return 'eval {...}' unless defined $text;
        return "require $text" if $frame->{is_require};
        $text =~ s/([\\'])/\\$1/g;
        return "eval '$text'";
    }
    return $sub unless $frame->{hasargs};
    my @args = @{ $frame->{args} };
    my $more = '';
    if ($MaxArgNums && @args > $MaxArgNums) {
        $#args = $MaxArgNums - 1;
        $more = ', ...';
    }
    return $sub . '(' . join(', ', map { format_arg($_) } @args) . $more . ')';
}

sub message_text {
    my $text = join('', @_);
    return $text;
}

# The message at the position of the code $skip Carp frames above the
# caller, followed by the backtrace from there on.
sub longmess_at {
    my $skip = shift;
    my $start = first_outside_frame($skip) + $CarpLevel;
    my $frame = frame_info($start);
    my $mess = message_text(@_);
    unless ($frame) {
        return "$mess\n";
    }
    $mess .= " at $frame->{file} line $frame->{line}.\n";
    my $level = $start + 1;
    while (my $up = frame_info($level)) {
        $mess .= "\t" . frame_title($up) . " called at $up->{file} line $up->{line}\n";
        $level++;
    }
    return $mess;
}

# Packages that trust each other: the same package, one inheriting from
# the other, or one naming the other in @CARP_NOT.
sub trusts {
    my ($child, $parent) = @_;
    return 1 if $child eq $parent;
    return 1 if isa_of($child, $parent, 0) || isa_of($parent, $child, 0);
    foreach my $name (@{"${child}::CARP_NOT"}) { return 1 if $name eq $parent }
    foreach my $name (@{"${parent}::CARP_NOT"}) { return 1 if $name eq $child }
    return 0;
}

sub isa_of {
    my ($class, $base, $depth) = @_;
    return 0 if $depth > 100;
    foreach my $parent (@{"${class}::ISA"}) {
        return 1 if $parent eq $base || isa_of($parent, $base, $depth + 1);
    }
    return 0;
}

sub shortmess_at {
    my $skip = shift;
    return longmess_at($skip + 1, @_) if $Verbose;
    my $start = first_outside_frame($skip);
    my $origin = frame_info($start);
    return longmess_at($skip + 1, @_) unless $origin;
    my $package = $origin->{package};
    my $level = $start + 1;
    while (1) {
        my $frame = frame_info($level);
        return longmess_at($skip + 1, @_) unless $frame;
        last unless trusts($frame->{package}, $package);
        $level++;
    }
    $level += $CarpLevel;
    my $frame = frame_info($level);
    return longmess_at($skip + 1, @_) unless $frame;
    return message_text(@_) . " at $frame->{file} line $frame->{line}.\n";
}

1;
