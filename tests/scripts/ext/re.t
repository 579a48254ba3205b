# The re extension: the pattern trace and the pattern hint bits.

=== use re 'debug' traces the compile and the match of a small pattern
--- e
use re 'debug';
"xab" =~ /a+b/ and print "matched\n";
--- stdout
matched
--- stderr
compiling RE `a+b'
size 6 first at 2
rarest char a at 0
   1: PLUS(4)
   2:   EXACT <a>(0)
   4: EXACT <b>(6)
   6: END(0)
anchored `a' at 0 (checking anchored) plus minlen 2 
Omitting $` $& $' support.

EXECUTING...

Matching `a+b' against `ab'
  Setting an EVAL scope, savestack=3
   1 <x> <ab>             |  1:  PLUS
                           EXACT <a> can match 1 times out of 32767...
  Setting an EVAL scope, savestack=3
   2 <xa> <b>             |  4:    EXACT <b>
   3 <xab> <>             |  6:    END

=== install and deinstall switch the trace at run time
--- e
require re;
$p = "b+";
re::install();
"abb" =~ /$p/ or die;
re::deinstall();
$p = "c";
"c" =~ /$p/ or die;
print "done\n";
--- stdout
done
--- stderr
compiling RE `b+'
size 4 first at 2
rarest char b at 0
   1: PLUS(4)
   2:   EXACT <b>(0)
   4: END(0)
anchored `b' at 0 (checking anchored) plus minlen 1 
Matching `b+' against `bb'
  Setting an EVAL scope, savestack=6
   1 <a> <bb>             |  1:  PLUS
                           EXACT <b> can match 2 times out of 32767...
  Setting an EVAL scope, savestack=6
   3 <abb> <>             |  4:    END

=== a trace asked for with -Dr stays on after deinstall
--- switches
-Dr
--- e
require re;
re::install();
re::install();
re::deinstall();
print $^D & 0x200 ? "on\n" : "off\n";
--- stdout
on
--- stderr any

=== install twice keeps the bit that the first set
--- e
require re;
re::install();
re::install();
re::deinstall();
my $on = $^D & 0x200;
print $on ? "on" : "off", "\n";
--- stdout
on
--- stderr any

=== use re 'debug' twice, then no re 'debug', stops the trace
--- e
use re "debug";
use re "debug";
no re "debug";
my $p = "zq";
print "zq" =~ /$p/ ? "matched" : "no", " ", $^D & 0x200 ? "on" : "off", "\n";
--- stdout
matched off

=== use and no of re 'debug' keep a trace asked for with -Dr
--- switches
-Dr
--- e
use re "debug";
use re "debug";
no re "debug";
BEGIN { print $^D & 0x200 ? "on\n" : "off\n" }
--- stdout
on
--- stderr any

=== a pattern compiled while traced matches after deinstall
--- e
require re;
re::install();
my $re = eval 'qr/(a)(b)?/';
re::deinstall();
print "ab" =~ $re ? "$1$2\n" : "no\n";
undef $re;
print "freed\n";
--- stdout
ab
freed
--- stderr any

=== the taint and eval pragmas set and clear the pattern hint bits
--- e
use re 'taint';
BEGIN { printf "%x\n", $^H & 0x300000 }
use re 'eval';
BEGIN { printf "%x\n", $^H & 0x300000 }
no re 'taint';
BEGIN { printf "%x\n", $^H & 0x300000 }
no re 'eval';
BEGIN { printf "%x\n", $^H & 0x300000 }
--- stdout
100000
300000
200000
0

=== usage and unknown subpragmas
--- e
require re;
eval { re::install(1) };
print $@;
eval { re::deinstall(2) };
print $@;
eval "use re 'bogus'; 1" or print $@ =~ /^Unknown "re" subpragma "bogus"/ ? "refused\n" : $@;
--- stdout
Usage: re::install() at -e line 2.
Usage: re::deinstall() at -e line 4.
refused

=== use re 'eval' lets a pattern built at run time hold code
--- e
$code = q{a(?{ $x = 5 })};
eval { "a" =~ /$code/ };
print $@;
{
    use re 'eval';
    "a" =~ /$code/;
    print "x=$x\n";
}
eval { "a" =~ /$code/ };
print $@ ? "refused again\n" : "allowed\n";
--- stdout
/a(?{ $x = 5 })/: Eval-group not allowed at runtime, use re 'eval' at -e line 2.
x=5
refused again

=== use re 'taint' keeps captures of tainted data tainted
--- switches
-T
--- env
HOME=/home/someone
--- e
sub tainted { !eval { eval("#" . substr($_[0], 0, 0)); 1 } }
($plain) = $ENV{HOME} =~ /(.*)/;
print tainted($plain) ? "tainted" : "clean", "\n";
{
    use re 'taint';
    ($kept) = $ENV{HOME} =~ /(.*)/;
    print tainted($kept) ? "tainted" : "clean", "\n";
}
--- stdout
clean
tainted
