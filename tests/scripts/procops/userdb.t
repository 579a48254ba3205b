# The password and group databases and the login name.

=== getpwnam of root in scalar and list context
--- e
print scalar(getpwnam("root")), "\n";
@e = getpwnam("root");
print scalar(@e), " $e[0] $e[2] $e[3] [$e[4]$e[5]$e[6]] $e[7]\n";
--- stdout
0
9 root 0 0 [] /root

=== getpwuid of 0 gives the name, in list context the entry
--- e
print scalar(getpwuid(0)), "\n";
@e = getpwuid(0); print "$e[0] $e[2]\n";
--- stdout
root
root 0

=== an unknown user or id gives undef or the empty list
--- e
print defined(getpwnam("no_such_user_here")) ? "def" : "undef", "\n";
@e = getpwnam("no_such_user_here"); print scalar(@e), "\n";
print defined(getpwuid(1234567)) ? "def" : "undef", "\n";
@g = getgrnam("no_such_group_here"); print scalar(@g), "\n";
print defined(getgrgid(1234567)) ? "def" : "undef", "\n";
--- stdout
undef
0
undef
0
undef

=== the group of root by name and id, members joined by one space
--- e
print scalar(getgrnam("root")), " ", scalar(getgrgid(0)), "\n";
@g = getgrgid(0); print scalar(@g), " $g[0] $g[2] [$g[3]]\n";
--- stdout
0 root
4 root 0 []

=== getpwent walks the database, setpwent rewinds it
--- e
setpwent;
$n = 0; $root = 0;
while (@e = getpwent) { $n++; $root++ if $e[0] eq "root" }
@after = getpwent; print scalar(@after), " ", ($n > 0 ? "some" : "none"), " $root\n";
setpwent; $first = getpwent; print defined $first ? "again\n" : "empty\n";
endpwent;
setgrent; $m = 0; $m++ while defined(scalar getgrent); endgrent; print $m > 0 ? "groups\n" : "no groups\n";
--- stdout
0 some 1
again
groups

=== getlogin without a login name is undef
--- e
$l = getlogin; print defined $l ? "name\n" : "undef\n";
--- stdout
undef
