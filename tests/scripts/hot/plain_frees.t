# Values that own nothing but their body (the small kinds, numbers without
# a string buffer) freed at once by every release: as temporaries at a
# statement end beside an object whose DESTROY runs, inside DESTROYs nested
# past the release nesting limit, and the same under -D flags, which take
# the general free.

=== temporaries of each plain kind freed at statement ends beside objects, in DESTROYs nested deep, as under -DD, -Dm and -Dt
--- code
package Obj;
sub new { bless { n => $_[1], next => $_[2] }, $_[0] }
sub iv { my $i = $_[0]; $i + 1 }
sub nv { my $i = $_[0]; $i * 0.5 }
sub pvnv { my $i = $_[0]; my $f = $i + 0.25; $i }
sub pviv { my $s = "$_[0]"; my $n = $s + 0; undef $s; $s = $n; $s }
sub none { my $u; $u }
sub gone { my $r = \1; undef $r; $r }
my @seen;
sub DESTROY {
    my $n = $_[0]{n};
    push @seen, join(",", iv($n), nv($n), pvnv($n), pviv($n), defined(none()) ? "d" : "u",
                     defined(gone()) ? "d" : "u", Obj->new("t$n")->{n}) if $n =~ /^\d+$/ && $n % 250 == 0;
    push @seen, "end $n" if $n =~ /^t/ && substr($n, 1) % 500 == 0;
}
package main;
my $chain;
$chain = Obj->new($_, $chain) for 1 .. 1200;
undef $chain;
print scalar(@seen), "\n", join("\n", @seen), "\n";
for my $k (1 .. 3) {
    print join(" ", Obj::iv($k), Obj::nv($k), Obj::pvnv($k), Obj::pviv($k), Obj->new("s$k")->{n}, Obj::iv(-$k)), "\n";
}
print "done\n";
if (!@ARGV) {
    for my $flag (qw(-DD -Dm -Dt)) {
        my $out = `$^X $flag $0 again 2>/dev/null`;
        my $mine = `$^X $0 again`;
        print $out eq $mine ? "same under $flag\n" : "under $flag:\n$out";
    }
}
--- stdout
6
1001,500,1000,1000,u,u,t1000
end t1000
751,375,750,750,u,u,t750
501,250,500,500,u,u,t500
end t500
251,125,250,250,u,u,t250
2 0.5 1 1 s1 0
3 1 2 2 s2 -1
4 1.5 3 3 s3 -2
done
same under -DD
same under -Dm
same under -Dt
