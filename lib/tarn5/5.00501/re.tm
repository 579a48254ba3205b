package re;

# use re 'debug';   traces the patterns compiled and matched from here on
#                   (on standard error); "no re 'debug'" stops the trace.
# use re 'taint';   results of matches against tainted data stay tainted.
# use re 'eval';    patterns built at run time may hold code blocks.

$VERSION = '0.02';

re::bootstrap('re');

my %bits = (taint => 0x100000, eval => 0x200000);

# The trace is installed once by the pragma, however often it is asked
# for, so that one "no re 'debug'" puts back what the first use found.
my $traced = 0;

sub _switch {
    my ($on, @names) = @_;
    foreach my $name (@names) {
        if ($name eq 'debug') {
            if ($on) {
                re::install() unless $traced;
                $traced = 1;
            } else {
                re::deinstall();
                $traced = 0;
            }
        } elsif (exists $bits{$name}) {
            if ($on) { $^H |= $bits{$name} } else { $^H &= ~$bits{$name} }
        } else {
            require Carp;
            Carp::croak("Unknown \"re\" subpragma \"$name\" (known ones are: debug, eval, taint)");
        }
    }
}

sub import { shift; _switch(1, @_) }
sub unimport { shift; _switch(0, @_) }

1;
