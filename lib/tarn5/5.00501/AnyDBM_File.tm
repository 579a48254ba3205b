package AnyDBM_File;

# The database class behind dbmopen: sdbm is the one built in.

require SDBM_File;

@ISA = ('SDBM_File');

1;
