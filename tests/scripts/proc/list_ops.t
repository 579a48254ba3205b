# chmod, chown, unlink and utime over lists of names.

=== chmod counts the names it changed
--- file a
x
--- e
print chmod(0640, "a", "missing"), " "; printf "%o\n", (stat("a"))[2] & 07777;
--- stdout
1 640

=== chown with only two operands does nothing
--- file a
x
--- e
print chown(0, "a"), "\n";
--- stdout
0

=== unlink counts the removed names
--- file a
x
--- file b
y
--- e
print unlink("a", "b", "missing"), " ", (-e "a" ? "left" : "gone"), "\n";
--- stdout
2 gone

=== the superuser's unlink skips a directory
--- e
mkdir("d", 0755); open(F, ">f"); close(F); print unlink("d", "f"), " ", (-d "d" ? "kept" : "gone"), "\n";
--- stdout
1 kept

=== utime sets both times
--- file a
x
--- e
print utime(1000, 2000, "a"), " ", join(",", (stat("a"))[8, 9]), "\n";
--- stdout
1 1000,2000
