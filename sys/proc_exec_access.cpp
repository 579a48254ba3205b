// The access file tests: may the user read, write or run a file, and is
// the user in a group.
#include <unistd.h>

#include <vector>

#include "core/startup.h"
#include "sys/proc.h"

bool user_in_group(gid_t gid, int32_t effective) {
  if (gid == (effective ? TN_effective_gid : TN_real_gid)) return true;
  // The list is sized by asking first, so a user in many groups is seen.
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int n = getgroups(count, groups.data());
  for (int i = n - 1; i >= 0; --i)
    if (groups[static_cast<size_t>(i)] == gid) return true;
  return false;
}

int32_t stat_allows_access(int32_t bit, int32_t effective, const struct stat* st) {
  const uid_t uid = effective ? TN_effective_uid : TN_real_uid;
  const mode_t mode = st->st_mode;
  const mode_t want = static_cast<mode_t>(bit);
  if (uid == 0) {
    if (want == ACCESS_READ || want == ACCESS_WRITE) return 1;
    return ((mode & 0111) || S_ISDIR(mode)) ? 1 : 0;
  }
  if (st->st_uid == uid) return (mode & want) ? 1 : 0;
  if (user_in_group(st->st_gid, effective)) return (mode & (want >> 3)) ? 1 : 0;
  return (mode & (want >> 6)) ? 1 : 0;
}
