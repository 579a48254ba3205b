package SDBM_File;

# Ties a hash to an sdbm database: NAME.dir and NAME.pag.
#
#   tie %h, 'SDBM_File', $name, $flags, $mode;
#
# $flags and $mode are open(2)'s (O_RDWR|O_CREAT is 66, O_RDONLY 0).
# delete answers 0 when the key was there and -1 when it was not; a store
# that fails dies. error() is 2 while the database's error flag is set (a
# finished key scan sets it too) and clearerr() clears it.

$VERSION = "1.00";

SDBM_File::bootstrap("SDBM_File");

1;
