# Config: %Config, myconfig, config_vars and the -V switch.

=== %Config holds the identity of the build
--- e
use Config; print "$Config{osname} $Config{archname} $Config{version} $Config{path_sep}\n";
--- stdout
beos BePC-beos 5.00501 :

=== the library directories of %Config are those of @INC
--- e
use Config; print $Config{privlib} eq $INC[1] ? "privlib\n" : "$Config{privlib} $INC[1]\n"; print $Config{archlib} eq $INC[0] ? "archlib\n" : "$Config{archlib} $INC[0]\n"; print $Config{sitelib} eq $INC[3] ? "sitelib\n" : "$Config{sitelib} $INC[3]\n"; print $Config{sitearch} eq $INC[2] ? "sitearch\n" : "$Config{sitearch} $INC[2]\n";
--- stdout
privlib
archlib
sitelib
sitearch

=== the signal names are numbered as the system numbers them
--- e
use Config; @n = split ' ', $Config{sig_name}; @v = split ' ', $Config{sig_num}; print "$n[0] $n[1] $n[9] $n[15] $n[17] $v[17] $n[34] $v[64] ", scalar(@n), "\n";
--- stdout
ZERO HUP KILL TERM CHLD 17 NUM34 64 65

=== the signal names are those of %SIG
--- e
use Config; @n = split ' ', $Config{sig_name}; shift @n; @k = sort grep { !/^__/ && $_ ne 'CLD' } keys %SIG; @n = sort @n; print "@n" eq "@k" ? "same\n" : "differ: @n | @k\n";
--- stdout
same

=== myconfig and config_vars are exported on request only
--- e
use Config; print defined(&myconfig) ? "myconfig\n" : "no myconfig\n"; package Other; use Config qw(config_vars); config_vars("osname", "archname");
--- stdout
no myconfig
osname='beos';
archname='BePC-beos';

=== config_sh gives every entry as a line
--- e
use Config qw(config_sh); @l = grep { /^(?:osname|so)=/ } split /\n/, config_sh(); print "@l\n";
--- stdout
osname='beos' so='so'

=== -V:name prints one entry
--- switches
-V:osname
--- stdout
osname='beos';

=== -V:name of an unknown entry says UNKNOWN
--- switches
-V:nosuchthing
--- stdout
nosuchthing='UNKNOWN';

=== -V:pattern prints every entry whose name matches
--- switches
-V:os.*
--- stdout
osname='beos';
osvers='';

=== -V prints the summary, the build and @INC
--- switches
-V
--- stdout re
Summary of my tarn5 (5.0 patchlevel 5 subversion 1) configuration:
  Platform:
    osname=beos, osvers=, archname=BePC-beos
  Compiler:
    cc='g++', optimize='-O2', ccflags='-std=c++20'
    intsize=4, longsize=4, ptrsize=8, doublesize=8
    byteorder=1234
  Libraries:
    so=so, dlext=so, path_sep=:
  Library directories:
    privlib={{/.*}}/lib/tarn5/5.00501
    archlib={{/.*}}/lib/tarn5/5.00501/BePC-beos
    sitelib={{/.*}}/lib/tarn5/site_tarn/5.005
    sitearch={{/.*}}/lib/tarn5/site_tarn/5.005/BePC-beos

Characteristics of this binary (from libtarn): 
  Compile-time options: DEBUGGING
  Built under beos
  Compiled at Aug  1 1998 22:16:11
  @INC:
    {{/.*}}/lib/tarn5/5.00501/BePC-beos
    {{/.*}}/lib/tarn5/5.00501
    {{/.*}}/lib/tarn5/site_tarn/5.005/BePC-beos
    {{/.*}}/lib/tarn5/site_tarn/5.005
    .

=== -V shows the TARN variables of the environment
--- switches
-V
--- env
TARN_TEST_NOTE=a b
--- stdout re
Summary of my tarn5 {{(?s:.*)}}
  Compiled at Aug  1 1998 22:16:11
  %ENV:
    TARN_TEST_NOTE="a b"
  @INC:
{{(?s:.*)}}
