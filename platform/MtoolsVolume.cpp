/*
 * Reaches files in a FAT volume by running one mtools program per step and judging the result by
 * its exit state and printed text. The volume methods all go through Run, which adds the image
 * argument and the environment and words the error. The object keeps only the device and offset,
 * so each call starts afresh. FindFatPartition is separate: it reads the disk's first sector
 * directly to find an offset at which such a volume can start.
 */
#include "platform/MtoolsVolume.h"

#include <algorithm>

#include "platform/BlockDevice.h"
#include "platform/ChildProcess.h"

namespace {

// mtools checks a volume's geometry against a table of floppy formats
// unless told not to; cards and images never match it.
const std::vector<std::string> kMtoolsEnvironment = {"MTOOLS_SKIP_CHECK=1"};

std::string InVolume(const std::string& path) { return "::/" + path; }

bool IsNotFound(const std::string& output) { return output.find("not found") != std::string::npos; }

}  // namespace

std::string MtoolsVolume::Image() const { return m_device + "@@" + std::to_string(m_offset); }

bool MtoolsVolume::Run(const std::vector<std::string>& args, std::string* output, std::string* error) const {
  std::vector<std::string> argv = args;
  // The image option goes right after the program name, so {"mdir", "-b", "::/"} runs as mdir -i
  // DEVICE@@OFFSET -b ::/. This requires args to hold at least the program name.
  argv.insert(argv.begin() + 1, {"-i", Image()});
  const ChildResult r = RunChild(argv, kMtoolsEnvironment);
  if (output) *output = r.output;
  if (r.Ok()) return true;
  if (error) {
    if (!r.started)
      *error = "cannot run " + args[0] + " (is mtools installed?): " + r.output;
    else
      *error = args[0] + " failed on " + m_device + ": " + FirstOutputLine(r);
  }
  return false;
}

bool MtoolsVolume::ListFiles(const std::string& folder, std::vector<std::string>* names, std::string* error) {
  names->clear();
  std::string out, why;
  // -b: one full path a line, folders with a trailing '/'.
  if (!Run({"mdir", "-b", "-a", InVolume(folder)}, &out, &why)) {
    // A missing folder is not a failure as long as the volume itself reads.
    if (IsNotFound(out) && Run({"mdir", "-b", "::/"}, nullptr, error)) return true;
    if (error) *error = why;
    return false;
  }
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Keeps only full paths of files: "::/car_set/video.vcf" yields "video.vcf", while
    // "::/car_set/sub/" and lines without the "::/" prefix are dropped.
    if (line.empty() || line.back() == '/' || line.rfind("::/", 0) != 0) continue;
    names->push_back(line.substr(line.rfind('/') + 1));
  }
  return true;
}

bool MtoolsVolume::CopyOut(const std::string& path, const std::string& localPath, std::string* error) {
  return Run({"mcopy", "-n", InVolume(path), localPath}, nullptr, error);
}

bool MtoolsVolume::CopyIn(const std::string& localPath, const std::string& path, std::string* error) {
  const std::string temp = path + ".tmp";
  // -o and -D o: replace without asking (a question would get no answer).
  if (!Run({"mcopy", "-o", "-D", "o", localPath, InVolume(temp)}, nullptr, error)) return false;
  // The old file is touched only here, after the copy has succeeded. If the rename fails, the
  // temporary file is deleted, and the deletion's own error goes to a separate string so that the
  // caller still sees why the rename failed.
  if (Run({"mren", "-D", "o", InVolume(temp), InVolume(path)}, nullptr, error)) return true;
  std::string ignored;
  (void)Run({"mdel", InVolume(temp)}, nullptr, &ignored);
  return false;
}

bool MtoolsVolume::EnsureFolder(const std::string& folder, std::string* error) {
  std::string out, why;
  if (Run({"mdir", "-b", "-a", InVolume(folder)}, &out, &why)) return true;
  // Only a missing folder leads on to mmd; other failures are reported with mdir's message.
  if (!IsNotFound(out)) {
    if (error) *error = why;
    return false;
  }
  return Run({"mmd", InVolume(folder)}, nullptr, error);
}

bool FindFatPartition(const std::string& device, std::optional<std::int64_t>* offset, std::string* error) {
  offset->reset();
  BlockDevice disk;
  std::uint8_t sector[512];
  if (!disk.Open(device, BlockDevice::Access::Read) || !disk.ReadAt(sector, sizeof sector, 0)) {
    if (error) *error = disk.LastError();
    return false;
  }
  // Without the signature there is no table to read, which is success with an empty offset.
  if (sector[510] != 0x55 || sector[511] != 0xAA) return true;
  const std::uint8_t* entry = sector + 446;
  static constexpr std::uint8_t kFatTypes[] = {0x01, 0x04, 0x06, 0x0B, 0x0C, 0x0E};
  if (std::find(std::begin(kFatTypes), std::end(kFatTypes), entry[4]) == std::end(kFatTypes)) return true;
  const std::uint32_t first = std::uint32_t(entry[8]) | std::uint32_t(entry[9]) << 8 |
                              std::uint32_t(entry[10]) << 16 | std::uint32_t(entry[11]) << 24;
  // The start sector is stored low byte first: 00 08 00 00 is 2048, giving byte offset 1048576
  // with 512-byte sectors. It is widened to 64 bits before multiplying, since the product can
  // exceed 32 bits.
  if (first != 0) *offset = std::int64_t(first) * disk.SectorSize();
  return true;
}
