// The services this platform leaves out: sockets, the host, network,
// protocol and service databases, System V IPC and syscall. Each op dies
// at once with its fixed message, which eval can catch, so that a script
// can test for the service.
#include "core/messages.h"
#include "ops/pp.h"

namespace {

// Turns each of these ops into a script error as soon as it runs. The handlers differ only in the
// word they pass: socket_stub puts it into one shared text, ipc_stub needs none, and syscall
// raises its own. No handler reads its operands or moves the stack top before die_unwind, and each
// returns the op pointer that die_unwind gives.
OP* socket_stub(const char* word) { return die_unwind("Unsupported socket function \"%s\" called", word); }

// The text names the facility and not the call, so a script sees the same message for msgget as
// for semop.
OP* ipc_stub() { return die_unwind("System V IPC is not implemented on this machine"); }

}  // namespace

OP* pp_socket(OP*) { return socket_stub("socket"); }
// The word is the function name shown to the script, which can differ from the handler's: this one
// reports Unsupported socket function "socketpair" called.
OP* pp_sockpair(OP*) { return socket_stub("socketpair"); }
OP* pp_bind(OP*) { return socket_stub("bind"); }
OP* pp_connect(OP*) { return socket_stub("connect"); }
OP* pp_listen(OP*) { return socket_stub("listen"); }
OP* pp_accept(OP*) { return socket_stub("accept"); }
OP* pp_shutdown(OP*) { return socket_stub("shutdown"); }
OP* pp_gsockopt(OP*) { return socket_stub("getsockopt"); }
OP* pp_ssockopt(OP*) { return socket_stub("setsockopt"); }
OP* pp_getsockname(OP*) { return socket_stub("getsockname"); }
OP* pp_getpeername(OP*) { return socket_stub("getpeername"); }
// From here on the database lookups share the socket wording, although their names are not socket
// calls.
OP* pp_ghbyname(OP*) { return socket_stub("gethostbyname"); }
OP* pp_ghbyaddr(OP*) { return socket_stub("gethostbyaddr"); }
OP* pp_ghostent(OP*) { return socket_stub("gethostent"); }
OP* pp_gnbyname(OP*) { return socket_stub("getnetbyname"); }
OP* pp_gnbyaddr(OP*) { return socket_stub("getnetbyaddr"); }
OP* pp_gnetent(OP*) { return socket_stub("getnetent"); }
OP* pp_gpbyname(OP*) { return socket_stub("getprotobyname"); }
OP* pp_gpbynumber(OP*) { return socket_stub("getprotobynumber"); }
OP* pp_gprotoent(OP*) { return socket_stub("getprotoent"); }
OP* pp_gsbyname(OP*) { return socket_stub("getservbyname"); }
OP* pp_gsbyport(OP*) { return socket_stub("getservbyport"); }
OP* pp_gservent(OP*) { return socket_stub("getservent"); }
OP* pp_shostent(OP*) { return socket_stub("sethostent"); }
OP* pp_snetent(OP*) { return socket_stub("setnetent"); }
OP* pp_sprotoent(OP*) { return socket_stub("setprotoent"); }
OP* pp_sservent(OP*) { return socket_stub("setservent"); }
OP* pp_ehostent(OP*) { return socket_stub("endhostent"); }
OP* pp_enetent(OP*) { return socket_stub("endnetent"); }
OP* pp_eprotoent(OP*) { return socket_stub("endprotoent"); }
OP* pp_eservent(OP*) { return socket_stub("endservent"); }

// Shared memory, message queues and semaphores all end in the same message, so no word is passed.
OP* pp_shmget(OP*) { return ipc_stub(); }
OP* pp_shmctl(OP*) { return ipc_stub(); }
OP* pp_shmread(OP*) { return ipc_stub(); }
OP* pp_shmwrite(OP*) { return ipc_stub(); }
OP* pp_msgget(OP*) { return ipc_stub(); }
OP* pp_msgctl(OP*) { return ipc_stub(); }
OP* pp_msgsnd(OP*) { return ipc_stub(); }
OP* pp_msgrcv(OP*) { return ipc_stub(); }
OP* pp_semget(OP*) { return ipc_stub(); }
OP* pp_semctl(OP*) { return ipc_stub(); }
OP* pp_semop(OP*) { return ipc_stub(); }

// The word fills the placeholder, giving "The syscall function is unimplemented".
OP* pp_syscall(OP*) { return die_unwind("The %s function is unimplemented", "syscall"); }
