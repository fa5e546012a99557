// File access as an ordinary user for the scope of the object, so that a
// file without permission is refused also when the tests run as the
// superuser (who may open anything): the thread's file-system user becomes
// "nobody", which drops the superuser's file capabilities until it is put
// back. Files the code must still reach need permissions for others.
#pragma once
#include <sys/fsuid.h>
#include <unistd.h>

class AsAnotherUser {
 public:
  AsAnotherUser() : superuser_(::geteuid() == 0) {
    if (superuser_) ::setfsuid(kNobody);
  }
  ~AsAnotherUser() {
    if (superuser_) ::setfsuid(0);
  }
  AsAnotherUser(const AsAnotherUser&) = delete;
  AsAnotherUser& operator=(const AsAnotherUser&) = delete;
  // True when file access now goes as another user than the superuser.
  static bool Effective() { return ::setfsuid(static_cast<uid_t>(-1)) != 0; }
  // Whether a file without permission can be refused here: always for an
  // ordinary user; for the superuser only where the change of user is
  // allowed (a container may forbid it).
  static bool Possible() {
    const AsAnotherUser probe;
    return Effective();
  }

 private:
  static constexpr uid_t kNobody = 65534;
  bool superuser_;
};
