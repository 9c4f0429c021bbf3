/*
 * Checks the audio decoder against tables of known samples and against G.726 produced by FFmpeg's
 * encoder. For G.726 a signal is encoded into codes, the codes are packed into the recorder's
 * 32-bit words, and DecodeAudio turns these back into samples to compare with the source.
 * DecodeAudio takes the output room in bytes through a pointer, writes back the bytes it produced
 * and returns the input bytes it consumed. The G726State passed to it carries the decoder's memory
 * between calls, so each separate G.726 stream starts with a fresh one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/G711.h"

namespace {
// A 440 Hz tone at 8000 samples a second, about 18 samples to a period. The amplitude must stay
// within 32767 or the cast to 16 bits no longer fits.
std::vector<std::int16_t> Sine(int samples, double amplitude = 8000) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) s[std::size_t(i)] = std::int16_t(amplitude * std::sin(i * 2 * M_PI * 440 / 8000));
  return s;
}

// G.726 codes of a signal, from FFmpeg's encoder (contiguous, MSB first).
std::vector<std::uint8_t> EncodeG726Codes(const std::vector<std::int16_t>& pcm, int bits) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ADPCM_G726);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->sample_rate = 8000;
  // The encoder takes its code size from bit rate over sample rate: 24000 / 8000 gives 3-bit
  // codes.
  c->bit_rate = 8000 * bits;
  c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;  // 16 kbit/s
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&c->ch_layout, 1);
  EXPECT_GE(avcodec_open2(c, codec, nullptr), 0);
  AVFrame* f = av_frame_alloc();
  f->nb_samples = c->frame_size > 0 ? c->frame_size : 160;
  f->format = AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&f->ch_layout, 1);
  av_frame_get_buffer(f, 0);
  AVPacket* p = av_packet_alloc();
  std::vector<std::uint8_t> stream;
  // One frame may yield no packet or several, so this reads until the encoder reports that it
  // needs more input or has ended.
  auto drain = [&] {
    while (avcodec_receive_packet(c, p) >= 0) {
      stream.insert(stream.end(), p->data, p->data + p->size);
      av_packet_unref(p);
    }
  };
  const std::size_t frame = c->frame_size > 0 ? std::size_t(c->frame_size) : 160;
  // Only whole frames are encoded. With a frame of 160, 400 samples make two frames and the last
  // 80 are left out, so there can be fewer codes than samples.
  for (std::size_t at = 0; at + frame <= pcm.size(); at += frame) {
    // The encoder may still hold a reference to the last frame's buffer; writing into it without
    // this could change samples already sent.
    av_frame_make_writable(f);
    f->nb_samples = int(frame);
    std::memcpy(f->data[0], pcm.data() + at, frame * 2);
    avcodec_send_frame(c, f);
    drain();
  }
  // A null frame tells the encoder that the input has ended, so the drain after it also gets
  // packets it was holding back.
  avcodec_send_frame(c, nullptr);
  drain();
  av_packet_free(&p);
  av_frame_free(&f);
  avcodec_free_context(&c);
  std::vector<std::uint8_t> codes;
  // Codes ignore byte borders: at 3 bits the third code takes bits 6 and 7 of byte 0 and the top
  // bit of byte 1. Bits at the end too few for a code are dropped.
  for (std::size_t bit = 0; bit + std::size_t(bits) <= stream.size() * 8; bit += std::size_t(bits)) {
    int v = 0;
    for (int k = 0; k < bits; ++k) v = (v << 1) | ((stream[(bit + k) / 8] >> (7 - (bit + k) % 8)) & 1);
    codes.push_back(std::uint8_t(v));
  }
  return codes;
}

// The recorder's packing: big-endian words, codes from the top of the used
// bits down; at 24 and 40 kbit/s the top two bits of a word carry nothing.
std::vector<std::uint8_t> PackWords(const std::vector<std::uint8_t>& codes, int bits, std::uint32_t topBits = 0) {
  // 30 bits hold ten 3-bit or six 5-bit codes; 32 bits hold sixteen 2-bit or eight 4-bit codes. No
  // code is split between two words.
  const int used = (bits == 3 || bits == 5) ? 30 : 32;
  const std::size_t perWord = std::size_t(used / bits);
  std::vector<std::uint8_t> out;
  // A last word that is not full is padded with zero codes, so the result is a multiple of four
  // bytes and may decode to a few samples more than there were codes.
  for (std::size_t i = 0; i < codes.size(); i += perWord) {
    std::uint32_t w = used == 30 ? topBits << 30 : 0;
    for (std::size_t k = 0; k < perWord; ++k)
      w |= std::uint32_t(i + k < codes.size() ? codes[i + k] : 0) << (used - bits * int(k + 1));
    for (int b = 3; b >= 0; --b) out.push_back(std::uint8_t(w >> (8 * b)));
  }
  return out;
}

// Decodes in a single call, so whatever does not fit into the room is left undecoded. The default
// of 65536 bytes holds 32768 samples.
std::vector<std::int16_t> DecodeWhole(const std::vector<std::uint8_t>& in, int type, G726State& state,
                                      std::size_t room = 1 << 16) {
  std::vector<std::uint8_t> out(room);
  std::size_t bytes = room;
  DecodeAudio(out.data(), &bytes, in.data(), in.size(), type, state, 0);
  std::vector<std::int16_t> s(bytes / 2);
  // An empty vector may have a null data pointer, which memcpy must not get even for zero bytes.
  if (bytes) std::memcpy(s.data(), out.data(), bytes);
  return s;
}

// Signal-to-noise ratio in decibels over the samples both have: signal energy 1000 times the error
// energy gives 30. The first `skip` samples are left out because the codec is still adapting
// there. The floor of 1.0 avoids a division by zero on an exact match.
double Snr(const std::vector<std::int16_t>& ref, const std::vector<std::int16_t>& got, std::size_t skip) {
  double sig = 0, err = 0;
  for (std::size_t i = skip; i < std::min(ref.size(), got.size()); ++i) {
    sig += double(ref[i]) * ref[i];
    err += double(ref[i] - got[i]) * (ref[i] - got[i]);
  }
  return 10 * std::log10(sig / std::max(err, 1.0));
}
}  // namespace

// The pairs differ only in the top bit, which is the sign. Mu-law has two codes for zero, 0xFF and
// 0x7F, while A-law has none: its smallest values are 8 and -8.
TEST(G711, ExpandsTheStandardCodes) {
  struct Case { std::uint8_t code; std::int16_t mu, a; };
  const Case cases[] = {
      {0xFF, 0, 848}, {0x7F, 0, -848}, {0x80, 32124, 5504}, {0x00, -32124, -5504},
      {0xD5, 716, 8}, {0x55, -716, -8}, {0xAA, 5372, 32256}, {0x2A, -5372, -32256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MuLawToLinear(c.code), c.mu) << int(c.code);
    EXPECT_EQ(ALawToLinear(c.code), c.a) << int(c.code);
  }
}

TEST(DecodeAudio, PcmAndG711FillWhatFits) {
  G726State state;
  const std::vector<std::uint8_t> pcm = {1, 2, 3, 4, 5, 6};
  std::uint8_t out[4];
  // The room is both input and output, so it has to be set again before each call.
  std::size_t room = sizeof out;
  EXPECT_EQ(DecodeAudio(out, &room, pcm.data(), pcm.size(), kAudioPcm16, state, 0), 4u);
  EXPECT_EQ(room, 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + 4));
  // A damaged packet of odd size: whole samples, the odd byte dropped with it.
  const std::uint8_t odd[] = {7, 8, 9};
  room = sizeof out;
  EXPECT_EQ(DecodeAudio(out, &room, odd, sizeof odd, kAudioPcm16, state, 0), 3u);
  EXPECT_EQ(room, 2u);
  room = sizeof out;
  EXPECT_EQ(DecodeAudio(out, &room, odd + 2, 1, kAudioPcm16, state, 0), 1u) << "a lone byte is consumed";
  EXPECT_EQ(room, 0u);

  const std::vector<std::uint8_t> mu = {0x80, 0xFF, 0x00};
  room = sizeof out;
  // Each code becomes two bytes, so four bytes of room take two codes and the third stays
  // unconsumed for a later call.
  EXPECT_EQ(DecodeAudio(out, &room, mu.data(), mu.size(), kAudioMuLaw, state, 0), 2u) << "two samples fit";
  std::int16_t s[2];
  std::memcpy(s, out, 4);
  EXPECT_EQ(s[0], 32124);
  EXPECT_EQ(s[1], 0);

  room = sizeof out;
  // With no codec the input counts as consumed and the whole room is filled. The buffer still held
  // 32124 from the call before, so the zeros must come from this one.
  EXPECT_EQ(DecodeAudio(out, &room, mu.data(), mu.size(), kAudioNone, state, 0x00), mu.size());
  EXPECT_EQ(room, sizeof out);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), std::vector<std::uint8_t>(4, 0));
}

TEST(DecodeAudio, G726AtEveryRateFollowsTheSignal) {
  const auto pcm = Sine(8192);
  struct Case { int type, bits; double minSnr; };
  // More bits per code follow the signal more closely, so the required ratio rises with the rate.
  const Case cases[] = {{kAudioG726_16b, 2, 3}, {kAudioG726_24, 3, 8}, {kAudioG726_32b, 4, 14}, {kAudioG726_40b, 5, 18}};
  for (const Case& c : cases) {
    const auto codes = EncodeG726Codes(pcm, c.bits);
    G726State state;
    const auto got = DecodeWhole(PackWords(codes, c.bits), c.type, state);
    // Up to 16 codes may still be waiting in the decoder when the input ends.
    EXPECT_GE(got.size(), codes.size() - 16) << c.bits;
    EXPECT_GE(Snr(pcm, got, 200), c.minSnr) << c.bits << " bits";
  }
}

TEST(DecodeAudio, G726FortyKbitTwelveBytesGiveEighteenSamples) {
  G726State state;
  // 18 codes at six to a word fill exactly three words, hence 12 bytes without padding.
  const std::vector<std::uint8_t> codes(18, 0x11);
  const auto words = PackWords(codes, 5);
  ASSERT_EQ(words.size(), 12u);
  const auto got = DecodeWhole(words, kAudioG726_40b, state);
  // Codes reach the decoder in groups of eight; the last two wait for the
  // next packet, or come out when the sound ends.
  EXPECT_EQ(got.size(), 16u);
  std::uint8_t rest[64];
  // The count is in bytes: two waiting codes give two 16-bit samples.
  EXPECT_EQ(state.DrainPending(rest, sizeof rest), 4u);
}

TEST(DecodeAudio, G726IgnoresTheTopBitsOfEachWordAt24And40Kbit) {
  const auto codes = EncodeG726Codes(Sine(640), 3);
  G726State a, b;
  EXPECT_EQ(DecodeWhole(PackWords(codes, 3, 0), kAudioG726_24b, a),
            DecodeWhole(PackWords(codes, 3, 3), kAudioG726_24b, b));
}

TEST(DecodeAudio, G726StateCarriesAcrossPacketsAndCallsOfOneRate) {
  const auto codes = EncodeG726Codes(Sine(2400), 4);
  const auto words = PackWords(codes, 4);
  G726State whole;
  const auto once = DecodeWhole(words, kAudioG726_32b, whole);
  // The same bytes as three packets, the last decoded in small pieces.
  G726State split;
  std::vector<std::int16_t> pieces;
  ASSERT_GT(words.size(), 800u);
  // The cuts are multiples of four, so no word is split between two packets.
  const std::size_t cuts[] = {0, 400, 800, words.size()};
  for (int p = 0; p < 3; ++p) {
    // Done at the start of each packet only, not between the small calls, which rely on codes left
    // in the reader. The adaptation must survive it, or the pieces would differ from the single
    // decode.
    split.ClearBitReader();
    std::size_t at = cuts[p];
    for (;;) {
      std::uint8_t out[22];  // 11 samples: not a multiple of a word's 8 codes
      std::size_t room = sizeof out;
      at += DecodeAudio(out, &room, words.data() + at, cuts[p + 1] - at, kAudioG726_32b, split, 0);
      const auto* s = reinterpret_cast<const std::int16_t*>(out);
      pieces.insert(pieces.end(), s, s + room / 2);
      if (room == 0) break;  // input used up and no codes left in the reader
    }
  }
  EXPECT_EQ(pieces, once);
}
