package IO;

# Loads the natives of IO::Handle, IO::Seekable and IO::File.  Scripts use
# those modules; this one only starts the extension.

$VERSION = '1.15';

IO::bootstrap('IO') unless defined &IO::Handle::flush;

1;
