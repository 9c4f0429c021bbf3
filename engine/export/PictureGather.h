#pragma once
// Gathers the NAL units of one picture into one AVI sample: parameter sets
// and SEI go with the slice that follows them, and the slices of one picture
// stay together. A picture is complete when the first NAL unit of the next
// one arrives (a slice starting at macroblock 0, or any non-slice unit after
// a slice), or at Flush.
//
// The memory per picture is bounded: a picture that grows past the limit is
// dropped whole. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

class CPictureGather {
 public:
  struct Sample {
    const std::uint8_t* data = nullptr;  // valid until the next call
    std::size_t size = 0;
    bool key = false;  // holds an IDR slice
  };

  explicit CPictureGather(std::size_t maxPictureBytes) : m_max(maxPictureBytes) {}

  // Adds one NAL unit with its 4-byte start code. True when this unit
  // completed the picture gathered before it, which is then in `done`.
  bool Add(const std::uint8_t* nal, std::size_t size, Sample* done);
  // The picture gathered so far, if it holds a slice; the gather is empty after.
  bool Flush(Sample* done);
  void Reset();
  // A picture is being gathered (it holds a slice).
  bool HasPicture() const { return m_hasSlice; }
  // The unit belongs to the picture being gathered: something is gathered
  // and the unit does not begin the next picture.
  bool Continues(const std::uint8_t* nal, std::size_t size) const;
  // A picture was dropped for its size since the last Reset.
  bool Overflowed() const { return m_overflowed; }

 private:
  bool Complete(Sample* done);
  bool StartsPicture(const std::uint8_t* nal, std::size_t size) const;

  const std::size_t m_max;
  std::vector<std::uint8_t> m_current;
  std::vector<std::uint8_t> m_done;
  bool m_hasSlice = false;
  bool m_key = false;
  bool m_overflowed = false;
};
