package Config;

# What this interpreter was built as and where its library lives, in the
# hash %Config (exported by default).  myconfig gives a summary text,
# config_sh every entry as name='value' lines, and config_vars prints the
# entries it is asked for (what "tarn -V:name" shows).  The hash is meant
# to be read only.

require Exporter;
*import = \&Exporter::import;
@EXPORT = qw(%Config);
@EXPORT_OK = qw(myconfig config_sh config_vars);

# The library directories are found from where this file is: it lives in
# the private library directory, ROOT/tarn5/5.00501.
my $privlib = __FILE__;
$privlib = '.' unless $privlib =~ s{/[^/]*\z}{};
my $root = $privlib;
$root =~ s{/tarn5/5\.00501\z}{};
my $archname = 'BePC-beos';
my $sitelib = "$root/tarn5/site_tarn/5.005";
my $tarnpath = defined($^X) ? $^X : 'tarn';

# The signal names in the order of their numbers, as %SIG has them.
my @signals = qw(ZERO HUP INT QUIT ILL TRAP ABRT BUS FPE KILL USR1 SEGV USR2
                 PIPE ALRM TERM STKFLT CHLD CONT STOP TSTP TTIN TTOU URG XCPU
                 XFSZ VTALRM PROF WINCH IO PWR SYS);
# The real-time signals have no names of their own.
push @signals, map { "NUM$_" } 32 .. 64;

%Config = (
    archname => $archname,
    osname => 'beos',
    osvers => '',
    version => '5.00501',
    PATCHLEVEL => '5',
    SUBVERSION => '1',
    cf_time => 'Aug  1 1998 22:16:11',
    prefix => $root,
    privlib => $privlib,
    privlibexp => $privlib,
    archlib => "$privlib/$archname",
    archlibexp => "$privlib/$archname",
    sitelib => $sitelib,
    sitelibexp => $sitelib,
    sitearch => "$sitelib/$archname",
    sitearchexp => "$sitelib/$archname",
    cppstdin => "$root/cppstdin",
    sed => '/bin/sed',
    sh => '/bin/sh',
    startsh => '#!/bin/sh',
    tarnpath => $tarnpath,
    starttarn => "#!$tarnpath",
    path_sep => ':',
    exe_ext => '',
    so => 'so',
    dlext => 'so',
    cc => 'g++',
    ccflags => '-std=c++20',
    optimize => '-O2',
    intsize => '4',
    longsize => '4',
    ivsize => '4',
    uvsize => '4',
    nvsize => '8',
    doublesize => '8',
    ptrsize => '8',
    byteorder => '1234',
    sig_name => join(' ', @signals),
    sig_num => join(' ', 0 .. $#signals),
);

sub myconfig {
    my $c = \%Config;
    return <<"EOT";
Summary of my tarn5 (5.0 patchlevel $c->{PATCHLEVEL} subversion $c->{SUBVERSION}) configuration:
  Platform:
    osname=$c->{osname}, osvers=$c->{osvers}, archname=$c->{archname}
  Compiler:
    cc='$c->{cc}', optimize='$c->{optimize}', ccflags='$c->{ccflags}'
    intsize=$c->{intsize}, longsize=$c->{longsize}, ptrsize=$c->{ptrsize}, doublesize=$c->{doublesize}
    byteorder=$c->{byteorder}
  Libraries:
    so=$c->{so}, dlext=$c->{dlext}, path_sep=$c->{path_sep}
  Library directories:
    privlib=$c->{privlib}
    archlib=$c->{archlib}
    sitelib=$c->{sitelib}
    sitearch=$c->{sitearch}
EOT
}

sub config_sh {
    my $text = '';
    foreach my $name (sort keys %Config) {
        my $value = $Config{$name};
        $value = '' unless defined $value;
        $text .= "$name='$value'\n";
    }
    $text;
}

# Prints name='value'; for each name.  A name with characters other than
# letters, digits and "_" is a pattern: every entry whose whole name
# matches is printed.  Names not found print as 'UNKNOWN'.
sub config_vars {
    foreach my $name (@_) {
        my @found;
        if ($name =~ /\W/) {
            @found = grep { /^(?:$name)\z/ } sort keys %Config;
        } elsif (exists $Config{$name}) {
            @found = ($name);
        }
        unless (@found) {
            print "$name='UNKNOWN';\n";
            next;
        }
        foreach my $key (@found) {
            my $value = $Config{$key};
            $value = 'undef' unless defined $value;
            print "$key='$value';\n";
        }
    }
}

1;
