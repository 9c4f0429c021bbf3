/*
 * Resets a card's configuration to defaults: if the store has files, new ones are built in a
 * staging folder and stored from there, and only then is the settings sector rewritten, so a
 * failure in the file step leaves that sector as it was.
 */
#include "config/core/DefaultCardConfig.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "config/core/CardFileStore.h"

namespace {

// The files written into a staging folder's "car_set", by name.
std::vector<std::string> StagedFiles(const std::string& root) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(CarSetFolder(root), ec))
    if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool WriteDefaultCardConfig(int disk, const CameraValues& camera1, const CameraValues& camera2,
                            const GsensorThresholds& table, CardSettingsBlock* current, std::string* error) {
  CardFileStore store;
  if (!CardFileStore::ForDisk(disk, &store, error)) return false;
  if (store.HasFiles()) {
    StagingFolder staging;
    if (!staging.Ok()) {
      if (error) *error = "cannot create a temporary folder";
      return false;
    }
    if (!WriteDefaultConfigFiles(staging.Path(), camera1, camera2, table, error) ||
        !store.Store(staging.Path(), StagedFiles(staging.Path()), error))
      return false;
  }
  // Saved under id 0, which does not match the card header's id, so the load that follows refills
  // current with defaults under the header's id.
  InitCardSettings(current, 0);
  if (!SaveCardSettings(disk, current, error)) return false;
  (void)LoadCardSettings(disk, current);  // false by design: the ids differ
  return true;
}
