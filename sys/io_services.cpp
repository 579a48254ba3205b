// The default output handle and the access test.
#include "sys/io_services.h"

#include <unistd.h>

#include "values/sv_free.h"

GV* TN_default_output = nullptr;

void io_set_default_output(GV* gv) {
  if (gv) ++gv->REFCNT;
  GV* old = TN_default_output;
  TN_default_output = gv;
  if (old) sv_release(old);
}

int32_t stat_allows_access(int32_t bit, int32_t effective, const struct stat* st) {
  const uid_t uid = effective ? geteuid() : getuid();
  const gid_t gid = effective ? getegid() : getgid();
  const mode_t mode = st->st_mode;
  if (uid == 0) {
    if (bit == ACCESS_READ || bit == ACCESS_WRITE) return 1;
    if (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return 1;
    return S_ISDIR(mode) ? 1 : 0;
  }
  const mode_t owner_bit = static_cast<mode_t>(bit);  // 0400, 0200 or 0100
  if (st->st_uid == uid) return (mode & owner_bit) ? 1 : 0;
  bool member = st->st_gid == gid;
  if (!member) {
    gid_t groups[256];
    const int n = getgroups(256, groups);
    for (int i = 0; i < n && !member; ++i) member = groups[i] == st->st_gid;
  }
  if (member) return (mode & (owner_bit >> 3)) ? 1 : 0;
  return (mode & (owner_bit >> 6)) ? 1 : 0;
}
