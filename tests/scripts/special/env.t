# %ENV holds the process environment and changes it.

=== %ENV holds the environment the process started with
--- env
TARN_TEST_A=alpha
--- e
print "$ENV{TARN_TEST_A}\n"; print exists($ENV{TARN_NOT_SET}) ? "set\n" : "unset\n";
--- stdout
alpha
unset

=== assigning and deleting elements
--- env
TARN_TEST_A=alpha
--- e
$ENV{TARN_TEST_B} = "beta"; print "$ENV{TARN_TEST_B}\n"; delete $ENV{TARN_TEST_A}; print exists($ENV{TARN_TEST_A}) ? "kept\n" : "gone\n";
--- stdout
beta
gone

=== a localized %ENV comes back after the block
--- env
TARN_TEST_A=alpha
--- e
{ local %ENV = (ONLY => 1); print join(",", sort keys %ENV), "\n"; } print "$ENV{TARN_TEST_A}\n";
--- stdout
ONLY
alpha

=== a localized element comes back after the block
--- env
TARN_TEST_A=alpha
--- e
{ local $ENV{TARN_TEST_A} = "inner"; print "$ENV{TARN_TEST_A}\n"; } print "$ENV{TARN_TEST_A}\n";
--- stdout
inner
alpha
