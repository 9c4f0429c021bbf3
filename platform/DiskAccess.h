#pragma once
// Why a disk could not be opened, in words a user can act on: which device,
// which right is missing, and who has it.

#include <string>

// For a refused open (EACCES/EPERM) of `path` for reading or writing: the
// device, its owner, group and mode, the right this user lacks, and how to
// get it. Other errors get the system's text.
std::string DescribeOpenRefusal(const std::string& path, bool write, int error);

// The refusal text when this user may not open `path` for reading (as
// DescribeOpenRefusal gives it), else empty: also empty when it opens, or
// fails for another reason (no medium, gone).
std::string ReadRefusal(const std::string& path);
