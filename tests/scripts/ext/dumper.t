# Data::Dumper: the text of Dumpxs for scalars, nested, cyclic and blessed
# data, every setting, and its errors.

=== the nested example at indent 2, 1 and 0
--- e
use Data::Dumper;
my $v = [1, 'a', {b => 2}];
print Dumper($v);
$Data::Dumper::Indent = 1;
print Dumper($v);
$Data::Dumper::Indent = 0;
print Dumper($v), "|\n";
--- stdout
$VAR1 = [
          1,
          'a',
          {
            'b' => 2
          }
        ];
$VAR1 = [
  1,
  'a',
  {
    'b' => 2
  }
];
$VAR1 = [1,'a',{'b' => 2}];|

=== plain values: integers, numbers, strings, quotes, undef
--- e
use Data::Dumper;
$Data::Dumper::Indent = 0;
my $s = "it's a \\ b";
print Dumper(3, 3.5, "3", $s, undef, ''), "\n";
--- stdout
$VAR1 = 3;$VAR2 = '3.5';$VAR3 = '3';$VAR4 = 'it\'s a \\ b';$VAR5 = undef;$VAR6 = '';

=== the same reference twice is named by its first statement
--- e
use Data::Dumper;
my @a = (1, 2);
print Dumper(\@a, \@a);
--- stdout
$VAR1 = [
          1,
          2
        ];
$VAR2 = $VAR1;

=== a structure that contains itself, without and with purity
--- e
use Data::Dumper;
my @a;
$a[0] = \@a;
print Dumper(\@a);
$Data::Dumper::Purity = 1;
print Dumper(\@a);
--- stdout
$VAR1 = [
          $VAR1
        ];
$VAR1 = [
          []
        ];
$VAR1->[0] = $VAR1;

=== purity fix-ups of a hash cycle and a shared inner reference
--- e
use Data::Dumper;
$Data::Dumper::Indent = 0;
$Data::Dumper::Purity = 1;
my %h;
$h{self} = \%h;
print Dumper(\%h), "\n";
my $in = [7];
print Dumper([$in, $in]), "\n";
--- stdout
$VAR1 = {'self' => {}};$VAR1->{'self'} = $VAR1;
$VAR1 = [[7],[]];$VAR1->[1] = $VAR1->[0];

=== repeated inner references without purity name their first path
--- e
use Data::Dumper;
$Data::Dumper::Indent = 0;
my $h = {a => [1]};
print Dumper($h, $h->{a}), "\n";
my @a = (1);
print Dumper(\@a, \$a[0]), "\n";
my $r = [1];
print Dumper([$r, $r]), "\n";
--- stdout
$VAR1 = {'a' => [1]};$VAR2 = $VAR1->{'a'};
$VAR1 = [1];$VAR2 = \$VAR1->[0];
$VAR1 = [[1],$VAR1->[0]];

=== names: a star takes the sigil of the value, others get a dollar
--- e
use Data::Dumper;
print Data::Dumper->Dump([{a => 1}], ['*foo']);
print Data::Dumper->Dump([[1]], ['*foo']);
print Data::Dumper->Dump([\'x', 5], ['*foo', 'bar']);
print Data::Dumper->Dump([1], ['@odd']);
my @list = (1);
print Data::Dumper->Dump([{k => \@list}, \@list], ['*h', '*l']);
--- stdout
%foo = (
         'a' => 1
       );
@foo = (
         1
       );
$foo = \'x';
$bar = 5;
$@odd = 1;
%h = (
       'k' => [
                1
              ]
     );
@l = @{$h{'k'}};

=== quotekeys off writes identifier keys bare
--- e
use Data::Dumper;
foreach my $k ('abc', '1abc', 'a-b', '', 'Foo::Bar', '::x', 'a::', "it's") {
    print Data::Dumper->new([{$k => 1}])->Quotekeys(0)->Indent(0)->Dump, "\n";
}
--- stdout
$VAR1 = {abc => 1};
$VAR1 = {'1abc' => 1};
$VAR1 = {'a-b' => 1};
$VAR1 = {'' => 1};
$VAR1 = {Foo::Bar => 1};
$VAR1 = {::x => 1};
$VAR1 = {'a::' => 1};
$VAR1 = {'it\'s' => 1};

=== terse drops the name unless there are fix-ups
--- e
use Data::Dumper;
my $d = Data::Dumper->new([[1, 2]])->Terse(1)->Indent(0);
print $d->Dump, "\n";
my @a;
$a[0] = \@a;
print Data::Dumper->new([\@a])->Terse(1)->Purity(1)->Indent(0)->Dump, "\n";
$Data::Dumper::Terse = 1;
print Dumper([1]);
--- stdout
[1,2]
$VAR1 = [[]];$VAR1->[0] = $VAR1;
[
          1
        ]

=== blessed arrays, hashes and scalars
--- e
use Data::Dumper;
my $x = 'x';
print Data::Dumper->new([bless([1], 'Foo'), bless(\$x, 'Foo')])->Indent(0)->Dump, "\n";
print Dumper(bless [1], 'Foo');
print Data::Dumper->new([bless({}, 'Bar')])->Bless('mybless')->Indent(0)->Dump, "\n";
--- stdout
$VAR1 = bless( [1], 'Foo' );$VAR2 = bless( do{\(my $o = 'x')}, 'Foo' );
$VAR1 = bless( [
                 1
               ], 'Foo' );
$VAR1 = mybless( {}, 'Bar' );

=== globs, with and without purity
--- e
use Data::Dumper;
$Data::Dumper::Indent = 0;
$foo = 1;
@foo = (2);
print Dumper(*foo, *{"main::a b"}, *Other::x), "\n";
print Dumper(\*foo), "\n";
$Data::Dumper::Purity = 1;
print Dumper(*foo), "\n";
--- stdout
$VAR1 = *::foo;$VAR2 = *{'::a b'};$VAR3 = *Other::x;
$VAR1 = \*::foo;
$VAR1 = *::foo;*::foo = \1;*::foo = [2];

=== references to references and code
--- e
use Data::Dumper;
$Data::Dumper::Indent = 0;
print Dumper(\\1, \'s', sub { 1 }), "\n";
--- stdout
$VAR1 = \\1;$VAR2 = \'s';$VAR3 = sub { "DUMMY" };

=== code references warn under purity
--- e
use Data::Dumper;
$Data::Dumper::Indent = 0;
$Data::Dumper::Purity = 1;
local $SIG{__WARN__} = sub { print "warned: $_[0]" };
print Dumper(sub { 1 }), "\n";
--- stdout re
warned: Encountered CODE ref, using dummy placeholder at {{.*/Data/Dumper\.tm}} line {{\d+}}.
$VAR1 = sub { "DUMMY" };

=== deepcopy writes a repeated reference out in full
--- e
use Data::Dumper;
my $r = ['s', {k => 'v'}];
print Data::Dumper->new([[$r, $r]])->Deepcopy(1)->Indent(0)->Dump, "\n";
my @a;
$a[0] = \@a;
print Data::Dumper->new([\@a])->Deepcopy(1)->Indent(0)->Dump, "\n";
--- stdout
$VAR1 = [['s',{'k' => 'v'}],['s',{'k' => 'v'}]];
$VAR1 = [$VAR1];

=== a plain value met again is written as the value its first name refers to
--- e
use Data::Dumper;
sub twice { Data::Dumper->new([\@_])->Indent(0)->Dump }
my ($x, $s) = (5, 'str');
print twice($x, $x, $s, $s), "\n";
my $r = [1];
print Data::Dumper->new([[$r, $r]])->Deepcopy(1)->Indent(0)->Dump, "\n";
--- stdout
$VAR1 = [5,${\$VAR1->[0]},'str',${\$VAR1->[2]}];
$VAR1 = [[1],[${\$VAR1->[0][0]}]];

=== indent 3 writes an index comment before each element
--- e
use Data::Dumper;
print Data::Dumper->new([[1, 2]])->Indent(3)->Dump;
--- stdout
$VAR1 = [
          #0
          1,
          #1
          2
        ];

=== pad, varname and the separators
--- e
use Data::Dumper;
$Data::Dumper::Indent = 1;
$Data::Dumper::Pad = '# ';
$Data::Dumper::Varname = 'x';
print Dumper([1], 2);
--- stdout
# $x1 = [
#   1
# ];
# $x2 = 2;

=== pad comes before each fix-up line too
--- e
use Data::Dumper;
my @a;
$a[0] = \@a;
$a[1] = \@a;
print Data::Dumper->new([\@a])->Purity(1)->Pad('> ')->Indent(1)->Dump;
--- stdout
> $VAR1 = [
>   [],
>   []
> ];
> $VAR1->[0] = $VAR1;
> $VAR1->[1] = $VAR1;

=== freezer and toaster
--- e
package Foo;
sub fz { $_[0]{frozen} = 1; $_[0] }
sub bad { die "boom\n" }
package main;
use Data::Dumper;
$Data::Dumper::Indent = 0;
print Data::Dumper->new([bless({}, 'Foo')])->Freezer('fz')->Toaster('thaw')->Dump, "\n";
local $SIG{__WARN__} = sub { print "warned: $_[0]" };
print Data::Dumper->new([bless([], 'Foo')])->Freezer('bad')->Dump, "\n";
--- stdout
$VAR1 = bless( {'frozen' => 1}, 'Foo' )->thaw();
warned: WARNING(Freezer method call failed): boom
$VAR1 = bless( [], 'Foo' );

=== list context gives one string per value
--- e
use Data::Dumper;
my @s = Data::Dumper->new([1, [2], 3])->Indent(0)->Dump;
print scalar(@s), ":", join("|", @s), "\n";
my @none = Data::Dumper->new([])->Dump;
print scalar(@none), "[", scalar(Data::Dumper->new([])->Dump), "]\n";
--- stdout
3:$VAR1 = 1;|$VAR2 = [2];|$VAR3 = 3;
0[]

=== the seen table is the caller's, and names grow to the values
--- e
use Data::Dumper;
my $names = [];
my $d = Data::Dumper->new([1, 2], $names);
my $r = [5];
$d->Seen({'*known' => $r});
print scalar(@$names), "\n";
$d->Values([$r, [$r]])->Indent(0);
print $d->Dump, "\n";
print scalar(@$names), "\n";
--- stdout
0
$VAR1 = \@known;$VAR2 = [\@known];
2

=== Dumpxs called with a package name calls its new
--- e
use Data::Dumper;
print Data::Dumper::Dumpxs('Data::Dumper', [4], ['n']);
package My;
@ISA = ('Data::Dumper');
sub new { my $self = Data::Dumper::new(@_); $self->{indent} = 0; $self->{sep} = $self->{xpad} = ''; $self }
package main;
print Data::Dumper::Dumpxs('My', [[1]], []), "\n";
--- stdout
$n = 4;
$VAR1 = [1];

=== usage and configuration errors
--- e
use Data::Dumper;
eval { &Data::Dumper::Dumpxs() };
print $@;
eval { Data::Dumper::Dumpxs('Data::Dumper', [1]) };
print $@;
eval { Data::Dumper::Dumpxs([]) };
print $@;
package Odd;
sub new { [] }
package main;
eval { Data::Dumper::Dumpxs('Odd', [], []) };
print $@;
package Dies;
sub new { die "no new\n" }
package main;
eval { Data::Dumper::Dumpxs('Dies', [], []) };
print $@;
--- stdout
Usage: Data::Dumper::Dumpxs(href, ...) at -e line 2.
Usage: Data::Dumper::Dumpxs(PACKAGE, VAL_ARY_REF, NAME_ARY_REF) at -e line 4.
Call to new() method failed to return HASH ref at -e line 6.
Call to new() method failed to return HASH ref at -e line 11.
no new

=== a wrong kind of seen, todump or names entry is not used
--- e
use Data::Dumper;
print Data::Dumper::Dumpxs({todump => [1], names => {}, seen => [], varname => 'v'}), "|\n";
print Data::Dumper::Dumpxs({todump => {a => 1}}), "|\n";
--- stdout
$v1 = 1;|
|

=== a deep structure dies cleanly instead of overflowing
--- e
use Data::Dumper;
my $r = 1;
$r = [$r] for 1 .. 3500;
eval { my $t = Dumper($r) };
print $@ =~ /^Data::Dumper nested too deeply/ ? "refused\n" : "no: $@\n";
my $ok = 1;
$ok = [$ok] for 1 .. 100;
print length(Data::Dumper->new([$ok])->Indent(0)->Dump), "\n";
my @cycle;
$cycle[0] = \@cycle;
eval { Data::Dumper::Dumpxs({todump => [\@cycle], varname => 'V'}) };
print $@ =~ /^Data::Dumper nested too deeply \(more than 3000 levels\)/ ? "cycle refused\n" : "no: $@\n";
--- stdout
refused
210
cycle refused

=== tied hashes are walked through their methods
--- e
package TH;
sub TIEHASH { bless {data => {only => 'one'}}, shift }
sub FETCH { $_[0]{data}{$_[1]} }
sub FIRSTKEY { my @k = keys %{$_[0]{data}}; $k[0] }
sub NEXTKEY { undef }
package main;
use Data::Dumper;
tie my %h, 'TH';
print Data::Dumper->new([\%h])->Indent(0)->Dump, "\n";
--- stdout
$VAR1 = {'only' => 'one'};

=== kinds it cannot write, and seen entries without a name, warn
--- e
use Data::Dumper;
$Data::Dumper::Indent = 0;
local $SIG{__WARN__} = sub { print "warned: $_[0]" };
my $s = "abc";
print Dumper(\substr($s, 0, 1)), "\n";
my $r = [1];
my $d = Data::Dumper->new([$r, 2]);
$d->{seen}{Data::Dumper::_address($r)} = [];
print $d->Dump, "\n";
--- stdout re
warned: cannot handle ref type 9 at {{.*}} line {{\d+}}.
$VAR1 = ;
warned: ref name not found for 0x{{[0-9a-f]+}} at {{.*}} line {{\d+}}.
$VAR1 = ;$VAR2 = 2;

=== a referent reached through a reference to a reference is named by dereferencing it
--- e
use Data::Dumper;
$Data::Dumper::Indent = 0;
my $inner = [1];
my $rr = \$inner;
print Dumper($rr, $inner), "\n";
--- stdout
$VAR1 = \[1];$VAR2 = ${$VAR1};

=== purity fix-ups through references to scalars name the dereference
--- e
use Data::Dumper;
$Data::Dumper::Purity = 1;
$Data::Dumper::Indent = 1;
my $s;
$s = \$s;
my $t = Dumper($s);
print $t;
my $VAR1;
eval $t; print $@;
print $$VAR1 == $VAR1 ? "same\n" : "differs\n";
my $a = [];
push @$a, \$a;
$t = Dumper($a);
print $t;
eval $t; print $@;
print ${$VAR1->[0]} == $VAR1 ? "same\n" : "differs\n";
my $c;
$c = {r => \$c};
$t = Dumper($c);
print $t;
eval $t; print $@;
print ${$VAR1->{r}} == $VAR1 ? "same\n" : "differs\n";
--- stdout
$VAR1 = \do{my $o};
${$VAR1} = $VAR1;
same
$VAR1 = [
  \[]
];
${$VAR1->[0]} = $VAR1;
same
$VAR1 = {
  'r' => \{}
};
${$VAR1->{'r'}} = $VAR1;
same

=== a glob's slot statement comes before the fix-ups inside it
--- e
use Data::Dumper;
$Data::Dumper::Purity = 1;
$G = \$G;
my $t = Dumper(*G);
print $t;
undef $G;
eval $t; print $@;
print $G == \$G ? "same\n" : "differs\n";
$H{self} = \%H;
$t = Dumper(*H);
print $t;
%H = ();
eval $t; print $@;
print $H{self} == \%H ? "same\n" : "differs\n";
--- stdout
$VAR1 = *::G;
*::G = \do{my $o};
${*::G{SCALAR}} = *::G{SCALAR};
same
$VAR1 = *::H;
*::H = \undef;
*::H = {
         'self' => {}
       };
*::H{HASH}->{'self'} = *::H{HASH};
same

=== tied arrays and scalars are read through their methods
--- e
package TA;
sub TIEARRAY { bless [], shift }
sub FETCH { $_[1] == 2 ? [7] : $_[1] ? "v$_[1]" : 42 }
sub FETCHSIZE { 3 }
package TS;
sub TIESCALAR { bless [], shift }
sub FETCH { 5 }
package main;
use Data::Dumper;
tie @a, 'TA';
tie $s, 'TS';
print Data::Dumper->new([\@a, $s, \$s])->Indent(0)->Dump, "\n";
--- stdout
$VAR1 = ['42','v1',[7]];$VAR2 = 5;$VAR3 = \'5';

=== loop control in the freezer fails the call, the dump goes on
--- code
use Data::Dumper;
$Data::Dumper::Indent = 0;
sub FZ::fz { last }
$Data::Dumper::Freezer = "fz";
my %h = (a => 1);
for (1..2) { print Dumper(\%h, bless [], "FZ"), "\n" }
print "end\n";
--- stdout
$VAR1 = {'a' => 1};$VAR2 = bless( [], 'FZ' );
$VAR1 = {'a' => 1};$VAR2 = bless( [], 'FZ' );
end
--- stderr
WARNING(Freezer method call failed): Can't "last" outside a block at prog.tn line 3.
WARNING(Freezer method call failed): Can't "last" outside a block at prog.tn line 3.
