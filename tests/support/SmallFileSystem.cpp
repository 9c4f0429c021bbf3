/*
 * Makes a fresh folder and mounts a tmpfs of the given size on it through the external mount
 * program; destruction undoes both.
 */
#include "tests/support/SmallFileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "tests/support/RunProgram.h"

SmallFileSystem::~SmallFileSystem() {
  // The lazy unmount detaches the folder even while a file in it is open; a mounted folder could
  // not be removed.
  if (m_mounted) RunProgram({"umount", "-l", m_path});
  std::error_code ec;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

std::string SmallFileSystem::Mount(std::int64_t bytes, bool readOnly) {
  if (geteuid() != 0) return "mounting a small file system needs root";
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tovsmallfs-XXXXXX";
  if (!mkdtemp(tmpl.data())) return "cannot create a mount point";
  // Kept before mounting, so the destructor removes the folder even when the mount fails.
  m_path = tmpl;
  const ProgramResult r =
      RunProgram({"mount", "-t", "tmpfs", "-o", "size=" + std::to_string(bytes) + (readOnly ? ",ro" : ""), "tovsmallfs", m_path});
  if (r.exitCode != 0) return "mount failed: " + r.output;
  m_mounted = true;
  return {};
}
