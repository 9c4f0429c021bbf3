/*
 * Turns stored sound packets into 16-bit samples: PCM is copied, mu-law and A-law are expanded
 * byte by byte, and G.726 goes through libavcodec. DecodeAudio picks the path by type and reports
 * bytes consumed and bytes written, so a caller can resume in the middle of a packet. For G.726,
 * Decode splits 32-bit words into codes, DecodeGroup decodes them eight at a time, and TakeSamples
 * hands out what fits. Bits, codes and samples left over stay in G726State for the next call, so
 * one state must serve one continuous stream.
 */
#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "engine/audio/G711.h"
#include "engine/storage/ByteOrder.h"

namespace {
// Codes handed to the decoder in one packet: eight codes of b bits fill b
// whole bytes, so the decoder sees no padding bits.
constexpr int kCodesPerGroup = 8;

// Packs codes of `bits` bits MSB first.
void PackCodes(const std::uint8_t* codes, int count, int bits, std::uint8_t* out) {
  std::uint32_t acc = 0;
  int accBits = 0;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    acc = (acc << bits) | codes[i];
    accBits += bits;
    // With 3-bit codes the third one brings accBits to 9: the upper 8 bits leave as a byte and 1
    // bit stays for the next. Old bits above that are cut off by the cast.
    while (accBits >= 8) {
      out[n++] = std::uint8_t(acc >> (accBits - 8));
      accBits -= 8;
    }
  }
  // Not reached for full groups of eight, which always end on a byte boundary.
  if (accBits > 0) out[n] = std::uint8_t(acc << (8 - accBits));
}
}  // namespace

int G726CodeBits(int type) {
  switch (type) {
    case kAudioG726_16: case kAudioG726_16b: return 2;
    case kAudioG726_24: case kAudioG726_24b: return 3;
    case kAudioG726_32: case kAudioG726_32b: return 4;
    case kAudioG726_40: case kAudioG726_40b: return 5;
    default: return 0;
  }
}

G726State::G726State() { m_packet = av_packet_alloc(); m_frame = av_frame_alloc(); }

G726State::~G726State() {
  avcodec_free_context(&m_decoder);
  av_packet_free(&m_packet);
  av_frame_free(&m_frame);
}

void G726State::Reset() {
  // The prediction history lives in the context, so freeing it makes the next sound start afresh.
  // The null pointer also forces Decode to reopen, whatever m_type says.
  avcodec_free_context(&m_decoder);
  m_type = kAudioG726_40b;
  m_pendingCount = 0;
  m_samples.clear();
  m_samplesRead = 0;
  ClearBitReader();
}

bool G726State::Reopen(int type) {
  // Must come before m_type is set, because Reset overwrites it.
  Reset();
  m_type = type;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_G726);
  if (!codec || !m_packet || !m_frame) return false;
  m_decoder = avcodec_alloc_context3(codec);
  if (!m_decoder) return false;
  m_decoder->sample_rate = 8000;
  // G.726 data does not state its own code size, so the decoder has to be told before it is
  // opened.
  m_decoder->bits_per_coded_sample = G726CodeBits(type);
  av_channel_layout_default(&m_decoder->ch_layout, 1);
  if (avcodec_open2(m_decoder, codec, nullptr) < 0) {
    avcodec_free_context(&m_decoder);
    return false;
  }
  return true;
}

// Appends at most `keep` samples of the group. The count is cleared first, so a failed group is
// dropped and m_pending cannot grow past eight codes.
void G726State::DecodeGroup(int keep) {
  const int bits = G726CodeBits(m_type);
  m_pendingCount = 0;
  if (!m_decoder || av_new_packet(m_packet, bits) < 0) return;
  PackCodes(m_pending, kCodesPerGroup, bits, m_packet->data);
  if (avcodec_send_packet(m_decoder, m_packet) >= 0) {
    while (avcodec_receive_frame(m_decoder, m_frame) >= 0) {
      const auto* samples = reinterpret_cast<const std::int16_t*>(m_frame->data[0]);
      const int n = std::min(m_frame->nb_samples, keep);
      m_samples.insert(m_samples.end(), samples, samples + std::max(n, 0));
      keep -= std::max(n, 0);
      av_frame_unref(m_frame);
    }
  }
  av_packet_unref(m_packet);
}

std::size_t G726State::TakeSamples(std::uint8_t* output, std::size_t outputBytes) {
  const std::size_t n = std::min(outputBytes / 2, m_samples.size() - m_samplesRead);
  if (n == 0) return 0;
  std::memcpy(output, m_samples.data() + m_samplesRead, n * 2);
  m_samplesRead += n;
  // Samples are erased only once all are read; until then just the index moves, which avoids
  // shifting the rest.
  if (m_samplesRead == m_samples.size()) {
    m_samples.clear();
    m_samplesRead = 0;
  }
  return n * 2;
}

std::size_t G726State::DrainPending(std::uint8_t* output, std::size_t outputBytes) {
  if (m_pendingCount > 0) {
    const int real = m_pendingCount;
    // Five waiting codes are padded with three zero codes to fill the group, and DecodeGroup(5)
    // then discards the samples of the padding.
    std::fill(m_pending + real, m_pending + kCodesPerGroup, std::uint8_t(0));
    DecodeGroup(real);
  }
  return TakeSamples(output, outputBytes);
}

std::size_t G726State::Decode(int type, const std::uint8_t* input, std::size_t inputBytes, std::uint8_t* output,
                              std::size_t outputBytes, std::size_t* written) {
  *written = 0;
  const int bits = G726CodeBits(type);
  if (bits == 0) return 0;
  // A change of type discards codes and samples still waiting. If reopening fails, the loop below
  // uses up the input without producing samples, and the next call tries again.
  if (type != m_type || !m_decoder) Reopen(type);
  // At 24 and 40 kbit/s a word carries 10 or 6 codes in its low 30 bits.
  const int usedBits = (bits == 3 || bits == 5) ? 30 : 32;
  const std::size_t wanted = outputBytes / 2;
  std::size_t consumed = 0;
  // Groups can overshoot: for 100 wanted samples, 13 groups give 104, and the last four wait for
  // the next call.
  while (m_samples.size() - m_samplesRead < wanted) {
    if (m_bitsLeft < bits) {
      // A tail under four bytes is left unconsumed; the caller sees this as nothing consumed and,
      // once the samples run out, nothing written.
      if (inputBytes - consumed < 4) break;
      m_word = LoadBE32(input + consumed);
      consumed += 4;
      m_bitsLeft = usedBits;
    }
    // Takes codes from the top down. For 4 bits the first shift is 28; for 3 bits it is 27, which
    // passes over the two unused top bits.
    m_pending[m_pendingCount++] = std::uint8_t((m_word >> (m_bitsLeft - bits)) & ((1u << bits) - 1));
    m_bitsLeft -= bits;
    if (m_pendingCount == kCodesPerGroup) DecodeGroup(kCodesPerGroup);
  }
  *written = TakeSamples(output, outputBytes);
  return consumed;
}

std::size_t DecodeAudio(std::uint8_t* output, std::size_t* outputBytes, const std::uint8_t* input,
                        std::size_t inputBytes, int type, G726State& state, std::uint8_t fill) {
  const std::size_t room = *outputBytes;
  switch (type) {
    case kAudioPcm16: {
      // Whole samples only: a damaged packet of odd size would otherwise
      // shift every later sample of the segment by a byte (loud noise).
      const std::size_t n = std::min(inputBytes, room) / 2 * 2;
      std::memcpy(output, input, n);
      *outputBytes = n;
      // With 321 input bytes and enough room, 320 are copied and 321 reported; otherwise the
      // caller would be left with a byte that can never form a sample.
      return n + 1 == inputBytes ? inputBytes : n;  // the odd last byte goes with the packet
    }
    case kAudioMuLaw:
    case kAudioALaw: {
      // Each input byte becomes two output bytes, so half the room limits the count.
      const std::size_t n = std::min(inputBytes, room / 2);
      for (std::size_t i = 0; i < n; ++i) {
        const std::int16_t s = type == kAudioMuLaw ? MuLawToLinear(input[i]) : ALawToLinear(input[i]);
        std::memcpy(output + 2 * i, &s, 2);
      }
      *outputBytes = n * 2;
      return n;
    }
    default:
      // The room is passed as a copy because Decode sets *outputBytes to 0 before it starts.
      if (G726CodeBits(type) != 0) return state.Decode(type, input, inputBytes, output, room, outputBytes);
      // For other types *outputBytes stays at the full room, so the caller counts the fill as
      // written and the whole input as used.
      std::memset(output, fill, room);
      return inputBytes;
  }
}
