# require, do FILE, %INC and the version check. Each case writes the
# modules it needs into its own directory and points -I at it.

=== require finds a module along @INC given with -I
--- switches
-Ifix
--- e
require EvalFix; print EvalFix::hello(), "\n";
--- file fix/EvalFix.tm
package EvalFix;
$loaded = ($loaded || 0) + 1;
sub hello { "hello from EvalFix" }
1;
--- stdout
hello from EvalFix

=== %INC records the path that was opened
--- switches
-Ifix
--- e
require EvalFix; print $INC{"EvalFix.tm"}, "\n";
--- file fix/EvalFix.tm
package EvalFix;
1;
--- stdout
fix/EvalFix.tm

=== a second require does not load the file again
--- switches
-Ifix
--- e
require EvalFix; require EvalFix; require "EvalFix.tm"; print $EvalFix::loaded, "\n";
--- file fix/EvalFix.tm
package EvalFix;
$loaded = ($loaded || 0) + 1;
1;
--- stdout
1

=== require returns true
--- switches
-Ifix
--- e
print require(EvalFix), "\n";
--- file fix/EvalFix.tm
package EvalFix;
1;
--- stdout
1

=== a leading ./ of the found path is dropped
--- e
require "Here.tm"; print $INC{"Here.tm"}, "\n";
--- file Here.tm
1;
--- stdout
Here.tm

=== require of a path is opened as given
--- e
require "./sub/F.tm"; print $INC{"./sub/F.tm"}, "\n";
--- file sub/F.tm
1;
--- stdout
./sub/F.tm

=== a file that returns false dies and leaves %INC
--- switches
-Ifix
--- e
eval { require EvalFalse }; print $@; print defined $INC{"EvalFalse.tm"} ? "kept\n" : "gone\n";
--- file fix/EvalFalse.tm
package EvalFalse;
0;
--- stdout
EvalFalse.tm did not return a true value at -e line 1.
gone

=== a file's last value is tested as any truth: "0.0", "00" and a reference are true; "", "0", 0.0 and undef are false
--- switches
-Ifix
--- e
for my $m (qw(S00 S0dot0 Ref Empty Zero Num0 Undef)) {
  my $ok = eval { require "$m.tm" };
  print $ok ? "$m true\n" : "$m: $@";
}
--- file fix/S00.tm
"00";
--- file fix/S0dot0.tm
"0.0";
--- file fix/Ref.tm
[];
--- file fix/Empty.tm
"";
--- file fix/Zero.tm
"0";
--- file fix/Num0.tm
0.0;
--- file fix/Undef.tm
undef;
--- stdout
S00 true
S0dot0 true
Ref true
Empty: Empty.tm did not return a true value at -e line 2.
Zero: Zero.tm did not return a true value at -e line 2.
Num0: Num0.tm did not return a true value at -e line 2.
Undef: Undef.tm did not return a true value at -e line 2.

=== a file that fails to compile dies in the requirer and keeps its %INC entry
--- switches
-Ifix
--- e
eval { require EvalBroken }; print $@ ? "failed\n" : "ok\n"; print defined $INC{"EvalBroken.tm"} ? "kept\n" : "gone\n"; eval { require EvalBroken }; print "[$@]\n";
--- file fix/EvalBroken.tm
package EvalBroken;
sub oops { 1 +
--- stdout
failed
kept
[]

=== a compile error of a required file is reported with its place
--- switches
-Ifix
--- e
eval { require EvalBroken }; print $@;
--- file fix/EvalBroken.tm
package EvalBroken;
sub oops { 1 +
--- stdout
syntax error at fix/EvalBroken.tm line 2, at EOF
Missing right bracket at fix/EvalBroken.tm line 2, at end of line

=== a run-time error in a required file dies again in the requirer
--- switches
-Ifix
--- e
eval { require EvalDies }; print $@;
--- file fix/EvalDies.tm
package EvalDies;
nosuch_in_module();
1;
--- stdout
Undefined subroutine &EvalDies::nosuch_in_module called at fix/EvalDies.tm line 2.

=== require of a missing module lists every @INC entry
--- switches
-Ia
-Ib
--- e
eval { require Not::There }; print $@;
--- stdout re
Can't locate Not/There.tm in @INC (@INC contains: a b {{[^)]*}} .) at -e line 1.

=== require of a missing module ends the script outside eval
--- e
require Missing;
--- stderr re
Can't locate Missing.tm in @INC (@INC contains:{{[^)]*}}) at -e line 1.
--- status 2

=== a missing .h file gets a hint
--- e
eval { require "sys/none.h" }; print $@ =~ /\(change \.h to \.th maybe\?\) \(\@INC contains:/ ? "hint\n" : $@;
--- stdout
hint

=== a missing .th file gets a hint
--- e
eval { require "sys/none.th" }; print $@ =~ /\(did you run h2th\?\) \(\@INC contains:/ ? "hint\n" : $@;
--- stdout
hint

=== require of an empty name
--- e
eval { require "" }; print $@;
--- stdout
Null filename used at -e line 1.

=== require of an older version succeeds
--- e
print require(5.005), "\n"; print require(5.00501), "\n";
--- stdout
1
1

=== require of a newer version dies
--- e
eval { require 5.006 }; print $@;
--- stdout
Tarn 5.006 required--this is only version 5.00501, stopped at -e line 1.

=== do FILE runs the file and gives its value
--- e
$v = do "val.tn"; print "$v\n"; $v = do "val.tn"; print "$v\n";
--- file val.tn
$count++;
40 + $count;
--- stdout
41
42

=== do of a missing file gives undef
--- e
$v = do "absent.tn"; print defined $v ? "defined\n" : "undef\n";
--- stdout
undef

=== do FILE with a syntax error gives undef and sets $@
--- e
$v = do "bad.tn"; print defined $v ? "defined\n" : "undef\n"; print $@ ? "error\n" : "none\n";
--- file bad.tn
1 +
--- stdout
undef
error
