# Method calls found through the cache of lookups that found a sub of the
# package itself: redefined, localised, undefined, deleted and restored
# methods, aliased globs, @ISA changes, AUTOLOAD, reblessed objects and a
# package emptied and made again, each after the cache has seen the call.

=== method calls across every change to the methods, plainly and on the general path
--- file methods.tn
package P;
sub new { bless {}, shift }
sub m { "P::m" }
sub AUTOLOAD { my $n = $P::AUTOLOAD; "auto($n)" }
package Q;
@ISA = ('P');
sub m2 { "Q::m2" }
package main;
my $o = P->new;
my $q = bless {}, 'Q';
sub show { print join(" ", map { defined $_ ? $_ : "u" } @_), "\n" }
for my $round (1 .. 2) {
  show($o->m, $q->m, $q->m2);
  *P::m = sub { "P::m redefined" };
  show($o->m, $q->m);
  { local *P::m = sub { "local m" }; show($o->m, $q->m); }
  show($o->m);
  undef &P::m;
  show($o->m);
  eval 'sub P::m { "P::m again" }';
  show($o->m, $q->m);
  my $saved = delete $P::{m};
  show($o->m, $q->m);
  $P::{m} = $saved;
  show($o->m, $q->m);
  { local $P::{m}; show($o->m); }
  show($o->m);
  *Q::m = sub { "Q::m own" };
  show($q->m);
  delete $Q::{m};
  show($q->m);
  @Q::ISA = ();
  show(eval { $q->m } || "none: $@");
  @Q::ISA = ('P');
  $P::{alias} = *P::m;
  show($o->alias);
  *P::m = \&Q::m2;
  show($o->m, $o->alias);
  eval 'sub P::m { "P::m third" }';
  my $name = "m";
  show($o->$name(), P->m);
  my $code = $o->can('m');
  show($code->($o));
  %P:: = ();
  show(eval { $o->m } || "gone: $@");
  eval 'package P; sub m { "P::m restored" } sub new { bless {}, shift } sub AUTOLOAD { "auto" }';
  $o = P->new;
}
package R; sub m { "R" } package main;
my $r = bless {}, 'R';
show(map { $r->m } 1 .. 3);
bless $r, 'P';
show($r->m);
bless $r, 'R';
show($r->m);
--- code
my $plain = `$^X methods.tn 2>&1`;
my $general = `$^X -Du methods.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
P::m P::m Q::m2
P::m redefined P::m redefined
local m local m
P::m redefined
auto(P::m)
P::m again P::m again
auto(P::m) auto(Q::m)
P::m again P::m again
auto(P::m)
P::m again
Q::m own
P::m again
none: Can't locate object method "m" via package "Q" at methods.tn line 33.

P::m again
Q::m2 Q::m2
P::m third P::m third
P::m third
gone: Can't locate object method "m" via package "P" at methods.tn line 45.

P::m restored P::m restored Q::m2
P::m restored P::m restored
P::m restored P::m restored
P::m restored
P::m restored
P::m again P::m again
auto auto
P::m again P::m again
auto
P::m again
P::m again
P::m again
none: Can't locate object method "m" via package "Q" at methods.tn line 33.

auto
P::m again Q::m2
P::m third P::m third
P::m third
gone: Can't locate object method "m" via package "P" at methods.tn line 45.

R R R
P::m restored
R
same

=== a cached method's glob freed and its head reused by the value stored under the name
--- code
sub call { $o->m }
$o = bless {}, 'P';
*{"P::m"} = sub { "anon\n" };
print call();
@n = map { $_ * 1 } 1..10;
@n = @n[0..5];
delete $P::{m};
$P::{m} = 7;
print eval { call() } || "err $@";
$r = bless {}, 'R';
sub callr { $r->k }
*{"R::k"} = sub { "rk\n" };
print callr();
%R:: = ();
$R::{k} = 1;
print eval { callr() } || "err $@";
--- stdout
anon
err Undefined subroutine &P::m called at prog.tn line 1.
rk
err Undefined subroutine &R::k called at prog.tn line 11.

=== a package tied after the cache has seen its method, then untied
--- code
package T; sub TIEHASH { bless {}, shift } sub FETCH { undef } sub STORE {} sub EXISTS { 0 }
package P; sub m { "pm" }
package main;
my $o = bless {}, 'P';
print $o->m, "\n";
print $o->m, "\n";
tie %P::, 'T';
print eval { $o->m; 1 } ? "found\n" : "err: $@";
untie %P::;
print $o->m, "\n";
--- stdout
pm
pm
err: Undefined subroutine &P::AUTOLOAD called at prog.tn line 8.
pm
