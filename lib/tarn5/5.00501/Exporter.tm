package Exporter;

# Puts a module's names into the package that uses it.  A module sets
# @EXPORT (names given by default), @EXPORT_OK (names given on request) and
# %EXPORT_TAGS (name lists asked for as ":tag"), and either inherits import
# from here (@ISA = ('Exporter')) or takes it with "use Exporter 'import'".
#
# A request list may hold names ("foo", "&foo", "$x", "@y", "%z", "*g"),
# ":DEFAULT" (the @EXPORT list), ":tag", "/pattern/" (every exportable name
# that matches) and any of these behind "!" (taken away again).  A list
# that starts with a "!" item starts from the @EXPORT list.

$ExportLevel = 0;
$Verbose = 0 unless defined $Verbose;
$VERSION = '1.00';

sub import {
    my $pkg = shift;
    my $callpkg = caller($ExportLevel);
    if ($pkg eq 'Exporter' && @_ && $_[0] eq 'import') {
        *{"${callpkg}::import"} = \&import;
        shift;
        return unless @_;
    }
    export($pkg, $callpkg, @_);
}

# Exports to the package $level frames above the caller.  The argument
# after the level is not used: callers pass their own package there.
sub export_to_level {
    my $pkg = shift;
    my $level = shift;
    shift;
    my $callpkg = caller($level);
    export($pkg, $callpkg, @_);
}

# Adds the names of the given tags (all tags when none is given) to
# @EXPORT, or, for export_ok_tags, to @EXPORT_OK.
sub export_tags { _push_tags((caller)[0], 'EXPORT', \@_) }
sub export_ok_tags { _push_tags((caller)[0], 'EXPORT_OK', \@_) }

sub require_version {
    my ($pkg, $wanted) = @_;
    my $version = ${"${pkg}::VERSION"};
    unless (defined $version && $version >= $wanted) {
        require Carp;
        my $have = defined $version ? $version : '(undef)';
        Carp::croak("$pkg version $wanted required--this is only version $have");
    }
    $version;
}

sub _push_tags {
    my ($pkg, $var, $names) = @_;
    my $tags = \%{"${pkg}::EXPORT_TAGS"};
    my @names = @$names ? @$names : keys %$tags;
    my @missing;
    my %have;
    foreach my $name (@{"${pkg}::$var"}) { $have{$name} = 1 }
    foreach my $tag (@names) {
        my $list = $tags->{$tag};
        unless ($list) {
            push @missing, $tag;
            next;
        }
        foreach my $name (@$list) {
            next if $have{$name}++;
            push @{"${pkg}::$var"}, $name;
        }
    }
    if (@missing) {
        require Carp;
        Carp::carp(join(", ", @missing) . " are not tags of $pkg");
    }
}

# "&foo" and "foo" name the same sub.
sub _plain {
    my $name = shift;
    $name =~ s/^&//;
    $name;
}

# The names one request item stands for, or undef for an unknown tag.
sub _expand {
    my ($pkg, $spec, $exportable) = @_;
    if ($spec eq ':DEFAULT') {
        return [@{"${pkg}::EXPORT"}];
    }
    if ($spec =~ /^:(.*)\z/) {
        my $list = ${"${pkg}::EXPORT_TAGS"}{$1};
        return $list ? [@$list] : undef;
    }
    if ($spec =~ m{^/(.*)/\z}) {
        my $pattern = $1;
        my @found;
        foreach my $name (@$exportable) {
            push @found, $name if $name =~ /$pattern/;
        }
        return \@found;
    }
    return [$spec];
}

sub export {
    my ($pkg, $callpkg, @imports) = @_;
    my @exports = @{"${pkg}::EXPORT"};
    my %allowed;
    my @exportable;
    foreach my $name (@exports, @{"${pkg}::EXPORT_OK"}) {
        my $plain = _plain($name);
        next if $allowed{$plain}++;
        push @exportable, $name;
    }

    my @names;
    if (@imports) {
        my @errors;
        my %chosen;
        my @order;
        if ($imports[0] =~ /^!/) {
            foreach my $name (@exports) {
                my $plain = _plain($name);
                push @order, $plain unless $chosen{$plain}++;
            }
        }
        foreach my $spec (@imports) {
            my $remove = $spec =~ s/^!//;
            my $list = _expand($pkg, $spec, \@exportable);
            unless ($list) {
                (my $tag = $spec) =~ s/^://;
                push @errors, qq["$tag" is not defined in %${pkg}::EXPORT_TAGS\n];
                next;
            }
            foreach my $name (@$list) {
                my $plain = _plain($name);
                if ($remove) {
                    $chosen{$plain} = 0;
                } elsif (!$chosen{$plain}) {
                    push @order, $plain unless exists $chosen{$plain};
                    $chosen{$plain} = 1;
                }
            }
        }
        foreach my $plain (@order) {
            next unless $chosen{$plain};
            if ($allowed{$plain}) {
                push @names, $plain;
            } else {
                push @errors, qq["$plain" is not exported by the $pkg module\n];
            }
        }
        if (@errors) {
            warn $_ foreach @errors;
            require Carp;
            Carp::croak("Can't continue after import errors");
        }
    } else {
        @names = map { _plain($_) } @exports;
    }

    foreach my $name (@names) {
        warn "Importing into $callpkg from $pkg: $name\n" if $Verbose;
        if ($name =~ /^\$(.*)/) {
            *{"${callpkg}::$1"} = \${"${pkg}::$1"};
        } elsif ($name =~ /^\@(.*)/) {
            *{"${callpkg}::$1"} = \@{"${pkg}::$1"};
        } elsif ($name =~ /^%(.*)/) {
            *{"${callpkg}::$1"} = \%{"${pkg}::$1"};
        } elsif ($name =~ /^\*(.*)/) {
            *{"${callpkg}::$1"} = \*{"${pkg}::$1"};
        } else {
            *{"${callpkg}::$name"} = \&{"${pkg}::$name"};
        }
    }
}

1;
