// The services this platform leaves out: sockets, the host, network,
// protocol and service databases, System V IPC and syscall. Each op dies
// at once with its fixed message, which eval can catch, so that a script
// can test for the service.
#include "core/messages.h"
#include "ops/pp.h"

namespace {

OP* socket_stub(const char* word) { return die_unwind("Unsupported socket function \"%s\" called", word); }

OP* ipc_stub() { return die_unwind("System V IPC is not implemented on this machine"); }

}  // namespace

OP* pp_socket() { return socket_stub("socket"); }
OP* pp_sockpair() { return socket_stub("socketpair"); }
OP* pp_bind() { return socket_stub("bind"); }
OP* pp_connect() { return socket_stub("connect"); }
OP* pp_listen() { return socket_stub("listen"); }
OP* pp_accept() { return socket_stub("accept"); }
OP* pp_shutdown() { return socket_stub("shutdown"); }
OP* pp_gsockopt() { return socket_stub("getsockopt"); }
OP* pp_ssockopt() { return socket_stub("setsockopt"); }
OP* pp_getsockname() { return socket_stub("getsockname"); }
OP* pp_getpeername() { return socket_stub("getpeername"); }
OP* pp_ghbyname() { return socket_stub("gethostbyname"); }
OP* pp_ghbyaddr() { return socket_stub("gethostbyaddr"); }
OP* pp_ghostent() { return socket_stub("gethostent"); }
OP* pp_gnbyname() { return socket_stub("getnetbyname"); }
OP* pp_gnbyaddr() { return socket_stub("getnetbyaddr"); }
OP* pp_gnetent() { return socket_stub("getnetent"); }
OP* pp_gpbyname() { return socket_stub("getprotobyname"); }
OP* pp_gpbynumber() { return socket_stub("getprotobynumber"); }
OP* pp_gprotoent() { return socket_stub("getprotoent"); }
OP* pp_gsbyname() { return socket_stub("getservbyname"); }
OP* pp_gsbyport() { return socket_stub("getservbyport"); }
OP* pp_gservent() { return socket_stub("getservent"); }
OP* pp_shostent() { return socket_stub("sethostent"); }
OP* pp_snetent() { return socket_stub("setnetent"); }
OP* pp_sprotoent() { return socket_stub("setprotoent"); }
OP* pp_sservent() { return socket_stub("setservent"); }
OP* pp_ehostent() { return socket_stub("endhostent"); }
OP* pp_enetent() { return socket_stub("endnetent"); }
OP* pp_eprotoent() { return socket_stub("endprotoent"); }
OP* pp_eservent() { return socket_stub("endservent"); }

OP* pp_shmget() { return ipc_stub(); }
OP* pp_shmctl() { return ipc_stub(); }
OP* pp_shmread() { return ipc_stub(); }
OP* pp_shmwrite() { return ipc_stub(); }
OP* pp_msgget() { return ipc_stub(); }
OP* pp_msgctl() { return ipc_stub(); }
OP* pp_msgsnd() { return ipc_stub(); }
OP* pp_msgrcv() { return ipc_stub(); }
OP* pp_semget() { return ipc_stub(); }
OP* pp_semctl() { return ipc_stub(); }
OP* pp_semop() { return ipc_stub(); }

OP* pp_syscall() { return die_unwind("The %s function is unimplemented", "syscall"); }
