#pragma once
// Decoding of the channels' sound packets to 8 kHz mono 16-bit PCM, for the
// audio threads and the AVI export.
//
// One G726State per stream; one thread at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

// Sound packet types.
enum AudioPacketType : int {
  kAudioNone = 0,
  kAudioG726_16 = 32, kAudioG726_24 = 33, kAudioG726_32 = 34, kAudioG726_40 = 35,
  kAudioG726_16b = 48, kAudioG726_24b = 49, kAudioG726_32b = 50, kAudioG726_40b = 51,
  kAudioPcm16 = 64,
  kAudioMuLaw = 65,
  kAudioALaw = 66,
};

// Bits of one G.726 code for a packet type; 0 for any other type.
int G726CodeBits(int type);

class G726State {
 public:
  G726State();
  ~G726State();
  G726State(const G726State&) = delete;
  G726State& operator=(const G726State&) = delete;

  // Back to the initial rate (40 kbit/s) with a fresh decoder.
  void Reset();
  // A new packet starts: the unused bits of the last one are dropped.
  void ClearBitReader() { m_word = 0; m_bitsLeft = 0; }
  int Type() const { return m_type; }
  // Output is still to come without more input: whole codes in the bit
  // reader, or decoded samples that did not fit.
  bool HasPendingCodes() const {
    return (G726CodeBits(m_type) > 0 && m_bitsLeft >= G726CodeBits(m_type)) || m_samplesRead < m_samples.size();
  }
  // Decodes the codes still waiting for a group (the end of the sound):
  // returns the bytes written to `output`.
  std::size_t DrainPending(std::uint8_t* output, std::size_t outputBytes);

  // Decodes codes from `input` while two output bytes remain; returns the
  // input bytes consumed and sets `*written` to the output bytes written.
  std::size_t Decode(int type, const std::uint8_t* input, std::size_t inputBytes, std::uint8_t* output,
                     std::size_t outputBytes, std::size_t* written);

 private:
  bool Reopen(int type);
  // Runs the eight pending codes through the decoder into m_samples, of
  // which the first `keep` are kept.
  void DecodeGroup(int keep);
  std::size_t TakeSamples(std::uint8_t* output, std::size_t outputBytes);

  int m_type = kAudioG726_40b;
  // Codes go to the decoder eight at a time (a whole number of bytes at any
  // rate, so it sees no padding bits); up to seven wait here for the rest
  // of their group, which may come with the next packet. Decoded samples
  // wait in m_samples until there is room for them.
  std::uint8_t m_pending[8] = {};
  int m_pendingCount = 0;
  std::vector<std::int16_t> m_samples;
  std::size_t m_samplesRead = 0;
  std::uint32_t m_word = 0;  // the bit reader: current word and its unused low bits
  int m_bitsLeft = 0;
  AVCodecContext* m_decoder = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
};

// Decodes one packet's bytes into `output`. `*outputBytes` gives the room and
// returns the bytes written; the result is the input bytes consumed. Types
// without sound fill the whole output with `fill` and consume the input.
std::size_t DecodeAudio(std::uint8_t* output, std::size_t* outputBytes, const std::uint8_t* input,
                        std::size_t inputBytes, int type, G726State& state, std::uint8_t fill);
