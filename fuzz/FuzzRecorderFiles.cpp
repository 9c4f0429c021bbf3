// Every reader of the card's "car_set" files on the same outside bytes.

#include <cstdint>

#include "config/core/RecorderFiles.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzFile file;
  const ModelDefaults defaults{};
  file.Reset(0);
  file.WriteAt(0, data, size);
  const std::string& path = file.path();
  (void)ReadRecModeFile(path);
  (void)ReadVideoNormFile(path);
  (void)ReadRecAudioFile(path);
  std::uint8_t settings[kSettingsFileBytes];
  if (ReadSettingsFile(path, settings)) {
    CardSettingsBlock block;
    InitCardSettings(&block, 1);
    ApplySettingsFile(settings, &block);
    (void)DecodeCarPlate(block, false);
  }
  const GsensorModeRead m = ReadGsensor2File(path);
  for (int set : {1, 2}) {
    // The first byte picks a starting mode from -1 to 4, so 13 gives 13 % 6 - 1 = 0; with empty
    // input the mode comes from ReadGsensor2File instead.
    int mode = size ? int(data[0] % 6) - 1 : m.mode, level = 3;
    ReadGsensorFile(path, &mode, &level, defaults, GsensorThresholdSet(set));
  }
  const int index = ReadCameraScript(path, {1, 11, 21, 31, 41});
  // The result must be a position in the list of five passed above, whatever the bytes say.
  if (index < 0 || index > 4) __builtin_trap();
  return 0;
}
