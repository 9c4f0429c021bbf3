#pragma once
// Kinds the skinned sliders post as the first message parameter.

enum SliderKind {
  kSliderMarkBar = 0,
  kSliderPosition = 1,
  kSliderVolume = 2,
  kSliderSpeed = 3,
  kSliderVolumePercent = 4,
};
