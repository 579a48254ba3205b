package DynaLoader;

# Every extension is linked into the interpreter and registered at start,
# so nothing is loaded at run time.  A module that inherits from here gets
# a bootstrap method that calls its extension's own bootstrap.

$VERSION = '1.03';

DynaLoader::boot_DynaLoader('DynaLoader');

sub bootstrap {
    my $module = shift;
    die "Usage: DynaLoader::bootstrap(module)\n" unless defined $module;
    my $boot = "${module}::bootstrap";
    die "No extension is linked in for module $module\n" unless defined &$boot;
    return &$boot($module, @_);
}

sub bootstrap_inherit { bootstrap(@_) }

1;
