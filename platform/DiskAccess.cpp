/*
 * Turns a failed open into a sentence that names the missing right and a way to get it. The advice
 * comes from comparing the device's owner, group and mode with the groups of the running process.
 * ReadRefusal tries a real open and uses the same text, but only for permission errors.
 */
#include "platform/DiskAccess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

std::string UserName(uid_t uid) {
  if (const passwd* pw = getpwuid(uid)) return pw->pw_name;
  return "uid " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  if (const group* gr = getgrgid(gid)) return gr->gr_name;
  return "gid " + std::to_string(gid);
}

// The effective group need not appear among the supplementary ones, so it is checked separately.
bool InGroup(gid_t gid) {
  if (getegid() == gid) return true;
  const int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = getgroups(n, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[std::size_t(i)] == gid) return true;
  return false;
}

std::string Mode(mode_t m) {
  std::string s = S_ISBLK(m) ? "b" : S_ISDIR(m) ? "d" : "-";
  const char* rwx = "rwxrwxrwx";
  // Walks the nine permission bits from the owner's read bit down: a block device with mode 0660
  // gives "brw-rw----".
  for (int i = 0; i < 9; ++i) s += (m & (0400 >> i)) ? rwx[i] : '-';
  return s;
}

}  // namespace

std::string DescribeOpenRefusal(const std::string& path, bool write, int error) {
  const std::string what = write ? "read and write" : "read";
  std::string text = "cannot open " + path + " for " + (write ? "writing" : "reading");
  if (error == EROFS) return text + ": the medium is write-protected (check the card's lock switch)";
  if (error == EBUSY) return text + ": it is in use (a partition of it is mounted or held by another program)";
  if (error != EACCES && error != EPERM) return text + ": " + std::strerror(error);
  // stat needs no right on the device itself, only on the folders leading to it, so it usually
  // works where the open was refused.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return text + ": permission denied (raw access needs the " + what + " right on the device)";
  text += ": permission denied; " + UserName(geteuid()) + " lacks the " + what + " right on the device (owner " +
          UserName(st.st_uid) + ", group " + GroupName(st.st_gid) + ", " + Mode(st.st_mode) + ")";
  // Writing asks for both group bits: mode 0640 gives the group reading only, so joining it is not
  // suggested for a write.
  const bool groupGives = (st.st_mode & (write ? 0060 : 0040)) == (write ? 0060u : 0040u);
  if (groupGives && !InGroup(st.st_gid))
    text += ": add the user to the group '" + GroupName(st.st_gid) + "' and log in again";
  else
    text += ": run the viewer with the rights to open the disk";
  return text;
}

std::string ReadRefusal(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  // Saved at once, because later calls may change errno.
  const int error = errno;
  return error == EACCES || error == EPERM ? DescribeOpenRefusal(path, false, error) : std::string();
}
