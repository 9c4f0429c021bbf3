#pragma once
// A used recorder card in a sparse image: both header copies with the card
// id, and a settings sector whose first account has a password.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/core/CardSettings.h"
#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"

inline void WriteUsedCardImage(const std::string& image, std::int64_t bytes, std::uint32_t cardId,
                               const char* user, const char* password) {
  std::ofstream(image).close();
  std::filesystem::resize_file(image, std::uintmax_t(bytes));
  CStoReader disk;
  ASSERT_TRUE(disk.OpenFile(image, CStoReader::kReadWrite));
  CardHeader header{};
  FillCardHeader(disk, &header, cardId);
  ASSERT_TRUE(WriteCardHeader(disk, header, card::kHeaderCopy1));
  ASSERT_TRUE(WriteCardHeader(disk, header, card::kHeaderCopy2));
  CardSettingsBlock settings;
  InitCardSettings(&settings, cardId);
  SetFieldText(settings.userName[0], user);
  SetFieldText(settings.password[0], password);
  ASSERT_TRUE(SaveCardSettings(disk, &settings));
}
