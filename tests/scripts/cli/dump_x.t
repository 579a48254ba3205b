# The -Dx op-tree dump: every op with its sequence number, type, successor,
# target, flags and per-type fields, kids nested by indentation; the subs of
# every package after the program, and each eval as it is compiled.
# Native function addresses are masked.

=== the program, its subs and the native subs are dumped before the run
--- switches
-Dx
--- code
L: $x = $y ? 1 : 2;
$x =~ s/a+/b/g if $x =~ m?c?;
sub f { 1 }
--- stderr re
{
18  TYPE = leave  ===> DONE
    FLAGS = (VOID,KIDS,PARENS)
    {
4       TYPE = enter  ===> 5
    }
    {
5       TYPE = nextstate  ===> 6
        FLAGS = (VOID)
        LINE = 1
        LABEL = "L"
    }
    {
10      TYPE = sassign  ===> 11
        FLAGS = (VOID,KIDS,STACKED)
        {
            TYPE = null  ===> (9)
            FLAGS = (SCALAR,KIDS)
            {
7               TYPE = cond_expr  ===> 9
                FLAGS = (SCALAR,KIDS)
                TRUE ===> 8
                FALSE ===> 19
                {
                    TYPE = null  ===> (7)
                      (was rv2sv)
                    FLAGS = (SCALAR,KIDS)
                    {
6                       TYPE = gvsv  ===> 7
                        FLAGS = (SCALAR)
                        GV = main::y
                    }
                }
                {
8                   TYPE = const  ===> 9
                    FLAGS = (SCALAR)
                    SV = IV(1)
                }
                {
19                  TYPE = const  ===> 9
                    FLAGS = (SCALAR)
                    SV = IV(2)
                }
            }
        }
        {
            TYPE = null  ===> (10)
              (was rv2sv)
            FLAGS = (SCALAR,KIDS,REF,MOD,SPECIAL)
            {
9               TYPE = gvsv  ===> 10
                FLAGS = (SCALAR)
                GV = main::x
            }
        }
    }
    {
11      TYPE = nextstate  ===> 12
        FLAGS = (VOID)
        LINE = 2
    }
    {
        TYPE = null  ===> (18)
        FLAGS = (VOID,KIDS)
        {
14          TYPE = and  ===> 18
            FLAGS = (VOID,KIDS)
            OTHER ===> 15
            {
13              TYPE = match  ===> 14
                FLAGS = (SCALAR,KIDS,STACKED)
                {
                    PMf_PRE ?c?
                    PMFLAGS = (ONCE,SCANFIRST,ALL)
                }
                {
                    TYPE = null  ===> (13)
                      (was rv2sv)
                    FLAGS = (SCALAR,KIDS)
                    {
12                      TYPE = gvsv  ===> 13
                        FLAGS = (SCALAR)
                        GV = main::x
                    }
                }
            }
            {
17              TYPE = subst  ===> 18
                FLAGS = (VOID,KIDS,STACKED)
                {
                    PMf_PRE /a+/
                    PMFLAGS = (SCANFIRST,CONST,GLOBAL)
                }
                {
                    TYPE = null  ===> (16)
                      (was rv2sv)
                    FLAGS = (SCALAR,KIDS,REF,MOD)
                    {
15                      TYPE = gvsv  ===> 16
                        FLAGS = (SCALAR)
                        GV = main::x
                    }
                }
                {
16                  TYPE = const  ===> 17
                    FLAGS = (SCALAR)
                    SV = PV("b")
                }
            }
        }
    }
}

SUB POSIX::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)

SUB re::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)

SUB Fcntl::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)

SUB UNIVERSAL::can = (xsub 0x{{[0-9a-f]+}} 0)

SUB UNIVERSAL::isa = (xsub 0x{{[0-9a-f]+}} 0)

SUB UNIVERSAL::VERSION = (xsub 0x{{[0-9a-f]+}} 0)

SUB Opcode::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)

SUB DynaLoader::boot_DynaLoader = (xsub 0x{{[0-9a-f]+}} 0)

SUB SDBM_File::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)

SUB attrs::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)

SUB main::f = {
3   TYPE = leavesub  ===> DONE
    FLAGS = (UNKNOWN,KIDS)
    {
        TYPE = lineseq  ===> (3)
        FLAGS = (UNKNOWN,KIDS,PARENS)
        {
1           TYPE = nextstate  ===> 2
            FLAGS = (VOID)
            LINE = 3
        }
        {
2           TYPE = const  ===> 3
            FLAGS = (SCALAR)
            SV = IV(1)
        }
    }
}

SUB IO::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)

SUB Data::Dumper::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)

SUB B::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)

EXECUTING...

--- status 0

=== an eval's tree is dumped when its compilation completes
--- switches
-Dx
--- e
eval q{$x}; print "done\n"
--- stdout
done
--- stderr re
{{(?s:.*)}}EXECUTING...

{
12  TYPE = leaveeval  ===> DONE
    FLAGS = (VOID,KIDS)
    {
        TYPE = lineseq  ===> (12)
        FLAGS = (UNKNOWN,KIDS)
        {
10          TYPE = nextstate  ===> 11
            LINE = 1
        }
        {
            TYPE = null  ===> (0)
              (was rv2sv)
            FLAGS = (SCALAR,KIDS)
            {
11              TYPE = gvsv  ===> 12
                FLAGS = (SCALAR)
                GV = main::x
            }
        }
    }
}

=== assigning $^D with the x bit dumps the program at once
--- e
$^D = 0x400; $^D = 0;
--- stderr re
{
{{(?s:.*)}}SUB B::bootstrap = (xsub 0x{{[0-9a-f]+}} 0)
