# In-place editing with -i and $^I: backups, the messages of files that
# cannot be edited, and the original kept whenever the edit fails.

=== -i.bak leaves the old text in the backup and the printed lines in the file
--- file a.txt
a1
a2
--- e
system($^X, "-i.bak", "-pe", "s/1/X/", "a.txt") == 0 or die;
for ("a.txt", "a.txt.bak") { open F, $_ or die "$_: $!"; print "$_: ", join("|", map { chomp; $_ } <F>), "\n" }
--- stdout
a.txt: aX|a2
a.txt.bak: a1|a2

=== -i without an extension rewrites the file and leaves nothing beside it
--- file a.txt
one
two
--- e
system($^X, "-i", "-ne", "print uc", "a.txt") == 0 or die;
opendir D, "." or die; print join(" ", sort grep !/^\./, readdir D), "\n";
open F, "a.txt"; print <F>;
--- stdout
a.txt
ONE
TWO

=== printing goes to the edited file, STDOUT is the default again after the list
--- file a.txt
x
--- e
$^I = ""; @ARGV = ("a.txt");
while (<>) { print "new $_"; print STDOUT "seen $_" }
print "after\n";
open F, "a.txt"; print <F>;
--- stdout
seen x
after
new x

=== each star of the extension stands for the file name
--- file a.txt
text
--- file old/keep
--- e
system($^X, "-iold/*.*", "-pe", "1", "a.txt") == 0 or die;
open F, "old/a.txt.a.txt" or die "no backup: $!"; print <F>;
--- stdout
text

=== a missing file and a directory are reported and the next file is edited
--- file b.txt
b
--- file d/x
--- e
system($^X, "-i", "-pe", "s/b/B/", "nosuch", "d", "b.txt") == 0 or die;
open F, "b.txt"; print <F>;
--- stdout
B
--- stderr
Can't open nosuch: No such file or directory
Can't do inplace edit: d is not a regular file.

=== the element - reads standard input and writes to standard output
--- switches
-i
-p
--- e
s/a/A/
--- args
-
--- stdin
abc
--- stdout
Abc

=== the mode and the set-user-id bit of the edited file are kept
--- file s.txt
x
--- file p.txt
y
--- e
chmod 04751, "s.txt"; chmod 0640, "p.txt";
system($^X, "-i", "-pe", "s/./z/", "s.txt", "p.txt") == 0 or die;
printf "%o %o\n", (stat "s.txt")[2] & 07777, (stat "p.txt")[2] & 07777;
open F, "s.txt"; print <F>;
--- stdout
4751 640
z

=== $. goes on across the files being edited
--- file a.txt
a
--- file b.txt
b
--- switches
-i
-n
--- e
print "$. $_"; print STDOUT "$ARGV $.\n"
--- args
a.txt
b.txt
--- stdout
a.txt 1
b.txt 2

=== an unwritable directory skips the file and keeps the original
--- file ro/f.txt
keep me
--- e
chmod 0755, "."; chmod 0555, "ro";
for $ext ("", ".bak") {
  if (!fork) {
    ($<, $>) = (65534, 65534);
    $^I = $ext; @ARGV = ("ro/f.txt");
    while (<>) { print "changed\n" }
    exit 0;
  }
  wait;
}
chmod 0755, "ro";
opendir D, "ro"; print join(" ", sort grep !/^\./, readdir D), "\n";
open F, "ro/f.txt"; print <F>;
--- stdout
f.txt
keep me
--- stderr
Can't do inplace edit on ro/f.txt: Permission denied at -e line 6.
Can't rename ro/f.txt to ro/f.txt.bak: Permission denied, skipping file at -e line 6.

=== a failed write keeps the original, with and without a backup
--- e
for $ext ("-i", "-i.bak") {
  open F, ">big.txt"; print F "abcdefghi\n" x 200; close F;
  system("sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"\$0\" $ext -pe s/a/b/ big.txt", $^X);
  open F, "big.txt"; @l = <F>; close F;
  print scalar(@l), " $l[0]";
  opendir D, "."; print join(" ", sort grep !/^\./, readdir D), "\n"; closedir D;
}
--- stdout
200 abcdefghi
big.txt
200 abcdefghi
big.txt
--- stderr
Can't write inplace edit of big.txt: File too large, original kept, <> line 200.
Can't write inplace edit of big.txt: File too large, original kept, <> line 200.

=== an edit under way when the program ends is completed
--- file a.txt
1
2
3
--- e
system($^X, "-i.orig", "-pe", "exit if \$. == 3", "a.txt") == 0 or die;
open F, "a.txt"; print <F>; open F, "a.txt.orig"; print <F>;
--- stdout
1
2
1
2
3

=== a read-only file is edited and stays read-only; the owner is carried over
--- file r.txt
ro
--- file o.txt
owned
--- e
chmod 0444, "r.txt"; chown 65534, 65534, "o.txt";
system($^X, "-i", "-pe", "s/o/O/", "r.txt", "o.txt") == 0 or die;
printf "%o %d %d\n", (stat "r.txt")[2] & 07777, (stat "o.txt")[4, 5];
open F, "r.txt"; print <F>; open F, "o.txt"; print <F>;
--- stdout
444 65534 65534
rO
Owned
