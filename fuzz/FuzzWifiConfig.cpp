// "wifi_cfg.txt" on outside bytes; what was read must write and read back unchanged.

#include <cstdlib>

#include "config/core/WifiConfig.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzFile file;
  file.Reset(0);
  file.WriteAt(0, data, size);
  const WifiSettings s = ReadWifiConfig(file.path());
  const std::string text = WifiConfigText(s);
  file.Reset(0);
  file.WriteAt(0, text.data(), text.size());
  const WifiSettings back = ReadWifiConfig(file.path());
  // What the reader gives holds no line break and no blank at either end, so
  // written out and read again it comes back as it was.
  if (back.server != s.server || back.ssid != s.ssid || back.password != s.password) std::abort();
  if (back.authMode != s.authMode || back.encrypt != s.encrypt) std::abort();
  return 0;
}
