# The services this platform leaves out die with their message, which
# eval catches.

=== the socket calls and the network databases
--- e
for $c ('socket(S, 1, 1, 1)', 'socketpair(A, B, 1, 1, 1)', 'bind(S, "x")', 'connect(S, "x")',
        'listen(S, 1)', 'accept(A, S)', 'shutdown(S, 1)', 'getsockopt(S, 1, 1)',
        'setsockopt(S, 1, 1, 1)', 'getsockname(S)', 'getpeername(S)',
        'gethostbyname("x")', 'gethostbyaddr("x", 1)', 'gethostent', 'getnetbyname("x")',
        'getnetbyaddr("x", 1)', 'getnetent', 'getprotobyname("x")', 'getprotobynumber(1)',
        'getprotoent', 'getservbyname("x", "y")', 'getservbyport(1, "y")', 'getservent',
        'sethostent(1)', 'setnetent(1)', 'setprotoent(1)', 'setservent(1)', 'endhostent',
        'endnetent', 'endprotoent', 'endservent') {
  eval "$c;"; print $@;
}
--- stdout
Unsupported socket function "socket" called at (eval 1) line 1.
Unsupported socket function "socketpair" called at (eval 2) line 1.
Unsupported socket function "bind" called at (eval 3) line 1.
Unsupported socket function "connect" called at (eval 4) line 1.
Unsupported socket function "listen" called at (eval 5) line 1.
Unsupported socket function "accept" called at (eval 6) line 1.
Unsupported socket function "shutdown" called at (eval 7) line 1.
Unsupported socket function "getsockopt" called at (eval 8) line 1.
Unsupported socket function "setsockopt" called at (eval 9) line 1.
Unsupported socket function "getsockname" called at (eval 10) line 1.
Unsupported socket function "getpeername" called at (eval 11) line 1.
Unsupported socket function "gethostbyname" called at (eval 12) line 1.
Unsupported socket function "gethostbyaddr" called at (eval 13) line 1.
Unsupported socket function "gethostent" called at (eval 14) line 1.
Unsupported socket function "getnetbyname" called at (eval 15) line 1.
Unsupported socket function "getnetbyaddr" called at (eval 16) line 1.
Unsupported socket function "getnetent" called at (eval 17) line 1.
Unsupported socket function "getprotobyname" called at (eval 18) line 1.
Unsupported socket function "getprotobynumber" called at (eval 19) line 1.
Unsupported socket function "getprotoent" called at (eval 20) line 1.
Unsupported socket function "getservbyname" called at (eval 21) line 1.
Unsupported socket function "getservbyport" called at (eval 22) line 1.
Unsupported socket function "getservent" called at (eval 23) line 1.
Unsupported socket function "sethostent" called at (eval 24) line 1.
Unsupported socket function "setnetent" called at (eval 25) line 1.
Unsupported socket function "setprotoent" called at (eval 26) line 1.
Unsupported socket function "setservent" called at (eval 27) line 1.
Unsupported socket function "endhostent" called at (eval 28) line 1.
Unsupported socket function "endnetent" called at (eval 29) line 1.
Unsupported socket function "endprotoent" called at (eval 30) line 1.
Unsupported socket function "endservent" called at (eval 31) line 1.

=== send and recv on an open handle
--- e
eval { send(STDOUT, "x", 0) }; print $@;
eval { recv(STDIN, $b, 1, 0) }; print $@;
--- stdout
Unsupported socket function "send" called at -e line 1.
Unsupported socket function "recv" called at -e line 2.

=== send on a closed handle warns under -w instead
--- switches
-w
--- e
open NOPE, "<nosuch";
$r = send(NOPE, "x", 0); print defined $r ? "def\n" : "undef\n";
--- stdout
undef
--- stderr
Send on closed socket at -e line 2.

=== System V IPC
--- e
for $c ('shmget(1, 1, 1)', 'shmctl(1, 1, 1)', 'shmread(1, $x, 1, 1)', 'shmwrite(1, "x", 1, 1)',
        'msgget(1, 1)', 'msgctl(1, 1, 1)', 'msgsnd(1, "x", 1)', 'msgrcv(1, $x, 1, 1, 1)',
        'semget(1, 1, 1)', 'semctl(1, 1, 1, 1)', 'semop(1, "x")') {
  eval "$c;"; print $@;
}
--- stdout
System V IPC is not implemented on this machine at (eval 1) line 1.
System V IPC is not implemented on this machine at (eval 2) line 1.
System V IPC is not implemented on this machine at (eval 3) line 1.
System V IPC is not implemented on this machine at (eval 4) line 1.
System V IPC is not implemented on this machine at (eval 5) line 1.
System V IPC is not implemented on this machine at (eval 6) line 1.
System V IPC is not implemented on this machine at (eval 7) line 1.
System V IPC is not implemented on this machine at (eval 8) line 1.
System V IPC is not implemented on this machine at (eval 9) line 1.
System V IPC is not implemented on this machine at (eval 10) line 1.
System V IPC is not implemented on this machine at (eval 11) line 1.

=== the single calls and the four-operand select
--- e
for $c ('syscall(1)', 'chroot("x")', 'link("a", "b")', 'getpriority(0, 0)',
        'setpriority(0, 0, 0)', 'select(undef, undef, undef, 0.1)') {
  eval "$c;"; print $@;
}
opendir D, "."; eval { telldir(D) }; print $@; eval { seekdir(D, 0) }; print $@;
--- stdout
The syscall function is unimplemented at (eval 1) line 1.
The chroot function is unimplemented at (eval 2) line 1.
The Unsupported function link function is unimplemented at (eval 3) line 1.
The getpriority() function is unimplemented at (eval 4) line 1.
The setpriority() function is unimplemented at (eval 5) line 1.
select not implemented at (eval 6) line 1.
Unsupported directory function "telldir" called at -e line 5.
Unsupported directory function "seekdir" called at -e line 5.

=== an uncaught stub ends the program with its message
--- e
socket(S, 1, 1, 1); print "not here\n";
--- stderr
Unsupported socket function "socket" called at -e line 1.
--- status 255
