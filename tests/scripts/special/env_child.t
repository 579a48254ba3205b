# A child sees the environment %ENV describes.

=== a child sees an assigned element and not a deleted one
--- env
TARN_TEST_A=alpha
--- e
$ENV{TARN_TEST_B} = "beta"; delete $ENV{TARN_TEST_A}; print `echo "[\$TARN_TEST_A][\$TARN_TEST_B]"`;
--- stdout
[][beta]

=== a child inside a localized %ENV sees only the local hash
--- e
{ local %ENV = (PATH => $ENV{PATH}, ONLY => 1); print `echo "[\$ONLY][\$LC_ALL]"`; } print `echo "[\$ONLY][\$LC_ALL]"`;
--- stdout
[1][]
[][C]

=== system passes the environment too
--- e
$ENV{TARN_TEST_C} = "gamma"; system("echo \$TARN_TEST_C");
--- stdout
gamma
