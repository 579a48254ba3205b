package Data::Dumper;

# Turns values into source text that rebuilds them.
#
#   print Dumper($ref, \@list);              # $VAR1 = ...; $VAR2 = ...;
#   $d = Data::Dumper->new([$a, $b], [qw(a *b)]);
#   $d->Indent(1)->Purity(1);
#   print $d->Dump;
#
# The settings start from the package variables below; each has a method
# of the same name that reads it (no argument) or sets it and returns the
# object.  The dump itself is done natively by Dumpxs.

require Exporter;
@ISA = ('Exporter');
@EXPORT = qw(Dumper);
@EXPORT_OK = qw(DumperX);
$VERSION = '2.09';

$Indent = 2 unless defined $Indent;
$Purity = 0 unless defined $Purity;
$Pad = '' unless defined $Pad;
$Varname = 'VAR' unless defined $Varname;
$Useqq = 0 unless defined $Useqq;
$Terse = 0 unless defined $Terse;
$Freezer = '' unless defined $Freezer;
$Toaster = '' unless defined $Toaster;
$Deepcopy = 0 unless defined $Deepcopy;
$Quotekeys = 1 unless defined $Quotekeys;
$Bless = 'bless' unless defined $Bless;

Data::Dumper::bootstrap('Data::Dumper');

# new(VALUES [, NAMES]): VALUES and NAMES are references to arrays.
sub new {
    my ($class, $values, $names) = @_;
    die "Usage:  PACKAGE->new(ARRAYREF, [ARRAYREF])\n"
        unless defined $values && ref $values eq 'ARRAY';
    $names = [] unless defined $names && ref $names eq 'ARRAY';
    my $self = {
        level     => 0,
        indent    => $Indent,
        pad       => $Pad,
        apad      => '',
        sep       => '',
        xpad      => '',
        seen      => {},
        todump    => $values,
        names     => $names,
        varname   => $Varname,
        purity    => $Purity,
        useqq     => $Useqq,
        terse     => $Terse,
        freezer   => $Freezer,
        toaster   => $Toaster,
        deepcopy  => $Deepcopy,
        quotekeys => $Quotekeys,
        bless     => $Bless,
    };
    if ($Indent > 0) {
        $self->{xpad} = '  ';
        $self->{sep} = "\n";
    }
    return bless($self, $class);
}

# Dumps as an object or a class method: Data::Dumper->Dump(VALUES, NAMES).
sub Dump {
    my $self = shift;
    $self = $self->new(@_) unless ref $self;
    return Data::Dumper::Dumpxs($self);
}

sub Dumper { return Data::Dumper->Dump([@_]) }
sub DumperX { return Data::Dumper::Dumpxs(Data::Dumper->new([@_])) }

# Records names for values (a hash of name => reference), or with no
# argument returns the seen table's names.
sub Seen {
    my ($self, $g) = @_;
    if (defined $g && ref $g eq 'HASH') {
        foreach my $k (keys %$g) {
            my $v = $g->{$k};
            next unless ref $v;
            my $id = _address($v);
            if ($k =~ /^[*](.*)$/) {
                $k = (ref $v eq 'ARRAY') ? ("\\\@" . $1)
                   : (ref $v eq 'HASH')  ? ("\\%" . $1)
                   : (ref $v eq 'CODE')  ? ("\\&" . $1)
                   : ('$' . $1);
            } elsif ($k !~ /^\$/) {
                $k = '$' . $k;
            }
            $self->{seen}{$id} = [$k, $v];
        }
        return $self;
    }
    return map { @$_ } values %{$self->{seen}};
}

# The identity text the native side keys the seen table with.
sub _address {
    my $v = shift;
    my $text = "$v";
    return $text =~ /\(0x([0-9a-f]+)\)$/ ? "0x$1" : $text;
}

sub Values {
    my ($self, $v) = @_;
    if (defined $v) {
        die "Argument to Values, if provided, must be array ref\n" unless ref $v eq 'ARRAY';
        $self->{todump} = [@$v];
        return $self;
    }
    return @{$self->{todump}};
}

sub Names {
    my ($self, $n) = @_;
    if (defined $n) {
        die "Argument to Names, if provided, must be array ref\n" unless ref $n eq 'ARRAY';
        $self->{names} = [@$n];
        return $self;
    }
    return @{$self->{names}};
}

sub Reset {
    my $self = shift;
    $self->{seen} = {};
    return $self;
}

sub Indent {
    my ($self, $v) = @_;
    if (defined $v) {
        if ($v == 0) {
            $self->{xpad} = '';
            $self->{sep} = '';
        } else {
            $self->{xpad} = '  ';
            $self->{sep} = "\n";
        }
        $self->{indent} = $v;
        return $self;
    }
    return $self->{indent};
}

sub _setting {
    my ($self, $key, $v) = @_;
    if (defined $v) {
        $self->{$key} = $v;
        return $self;
    }
    return $self->{$key};
}

sub Pad       { _setting($_[0], 'pad', $_[1]) }
sub Varname   { _setting($_[0], 'varname', $_[1]) }
sub Purity    { _setting($_[0], 'purity', $_[1]) }
sub Useqq     { _setting($_[0], 'useqq', $_[1]) }
sub Terse     { _setting($_[0], 'terse', $_[1]) }
sub Freezer   { _setting($_[0], 'freezer', $_[1]) }
sub Toaster   { _setting($_[0], 'toaster', $_[1]) }
sub Deepcopy  { _setting($_[0], 'deepcopy', $_[1]) }
sub Quotekeys { _setting($_[0], 'quotekeys', $_[1]) }
sub Bless     { _setting($_[0], 'bless', $_[1]) }

1;
