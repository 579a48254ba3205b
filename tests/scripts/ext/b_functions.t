# Package B: the top-level functions, quoting, hashing and the special values.

=== quoting of strings and characters
--- code
use B qw(cstring cchar);
print cstring(undef), "\n";
print cstring(""), "\n";
print cstring("a\0\"\351"), "\n";
print cstring("tab\there\\ \n\r\a\b\f\013\001"), "\n";
print cchar(""), "\n";
print cchar("ab"), "\n";
print cchar("'"), cchar('"'), cchar("\n"), cchar("\377"), "\n";
print cchar(undef), "\n";
--- stdout
0
""
"a\000\"\351"
"tab\there\\ \n\r\a\b\f\v\001"
'\000'
'a'
'\'''"''\n''\377'
'\000'

=== hash, cast_I32 and ppname
--- code
use B qw(hash cast_I32 ppname);
print hash("abc"), " ", hash(""), " ", hash("\351"), "\n";
print cast_I32(7), " ", cast_I32(-3), "\n";
print ppname(0), " ", ppname(347), " ", ppname(36), "\n";
print defined(ppname(348)) ? "def" : "undef", " ", defined(ppname(-1)) ? "def" : "undef", "\n";
--- stdout
0x1a9a6 0x0 0xffffffe9
7 -3
pp_null pp_threadsv pp_sassign
undef undef

=== special values and references to values
--- code
use B;
for my $o (B::sv_undef(), B::sv_yes(), B::sv_no(), B::svref_2object(\undef)) {
  print ref($o), " ", $$o, "\n";
}
my $n = 42;
my $iv = B::svref_2object(\$n);
print ref($iv), " ", ($$iv == B::address($n) ? "same" : "differs"), " ", $iv->IV, "\n";
my $s = "text";
print ref(B::svref_2object(\$s)), "\n";
print ref(B::svref_2object([])), " ", ref(B::svref_2object({})), " ", ref(B::svref_2object(sub {})), " ", ref(B::svref_2object(\*STDOUT)), "\n";
print ref(B::main_cv()), " ", ref(B::main_root()), " ", ref(B::main_start()), "\n";
print ref(B::comppadlist()), "\n";
my @none = B::threadsv_names();
print scalar(@none), "\n";
--- stdout
B::SPECIAL 1
B::SPECIAL 2
B::SPECIAL 3
B::SPECIAL 1
B::IV same 42
B::PV
B::AV B::HV B::CV B::GV
B::CV B::LISTOP B::OP
B::AV
0

=== usage and reference errors
--- code
use B;
for my $code ('B::main_root(1)', 'B::cstring()', 'B::walkoptree(1)', 'B::ppname(1,2)',
              'B::svref_2object(3)', 'B::walkoptree(3, "m")', 'B::byteload_string("x")',
              'B::byteload_fh()', 'B::minus_c(1)', 'B::cchar(1,2)', 'B::hash()', 'B::address()') {
  eval $code;
  print $@;
}
--- stdout
Usage: B::main_root() at (eval 1) line 1.
Usage: B::cstring(sv) at (eval 2) line 1.
Usage: B::walkoptree(opsv, method) at (eval 3) line 1.
Usage: B::ppname(opnum) at (eval 4) line 1.
argument is not a reference at (eval 5) line 1.
opsv is not a reference at (eval 6) line 1.
Must compile with -DINDIRECT_BGET_MACROS for byteload_string at (eval 7) line 1.
Usage: B::byteload_fh(fp) at (eval 8) line 1.
Usage: B::minus_c() at (eval 9) line 1.
Usage: B::cchar(sv) at (eval 10) line 1.
Usage: B::hash(sv) at (eval 11) line 1.
Usage: B::address(sv) at (eval 12) line 1.

=== walkoptree_debug only ever sets the flag
--- code
use B;
print B::walkoptree_debug(0), B::walkoptree_debug(1), B::walkoptree_debug(0), B::walkoptree_debug(), "\n";
--- stdout
0011

=== minus_c stops after compiling
--- code
use B;
BEGIN { B::minus_c() }
print "ran\n";
--- stderr
prog.tn syntax OK

=== loop control in the walk's method dies at the method
--- code
use B;
sub B::OP::visit { $n++; next }
for (1..2) { eval { B::walkoptree(B::main_root(), "visit") }; print "n=$n $@" }
--- stdout
n=1 Can't "next" outside a block at prog.tn line 2.
n=2 Can't "next" outside a block at prog.tn line 2.

=== a method that frees the tree ends the walk
--- code
use B;
sub fsub { my $x = 1; $x + 1 + 2 + 3 }
my $n = 0;
sub B::OP::visit { $n++; undef &fsub if $n == 2 }
B::walkoptree(B::svref_2object(\&fsub)->ROOT, "visit");
print "n=$n ", defined(&fsub) ? "defined" : "undefined", "\n";
--- stdout
n=2 undefined
