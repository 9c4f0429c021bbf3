#pragma once
// The video thread of one channel: takes the channel's packets from its
// video queue, decodes H.264, converts each picture into the channel's
// surface with the overlay drawn on it, presents it and paces itself
// against the other channels. It also handles the other records the source
// queues for the channel (time records, vehicle data, chunk trailers, the
// end of the data) and the picture side of the play speeds: key pictures
// only from double speed up, single steps, and backward play by whole
// groups of pictures shown last picture first.
//
// Start, Stop and the setters run on the controlling thread; RequestPresent,
// RequestClear and DropPicture may come from any thread; the size, blank
// and shown-picture reads from any thread.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/decode/BackwardDecoder.h"
#include "engine/decode/BackwardStore.h"
#include "engine/decode/CodecCtx.h"
#include "engine/decode/PacketInfo.h"
#include "engine/present/SurfaceRenderCtx.h"
#include "engine/queues/MediaPacket.h"
#include "engine/storage/ObdRecord.h"
#include "engine/thread/MyThread.h"

class CEngineHost;
class CVBuffer2;

class CVideoCtx : public CMyThread, private CBackwardDecoder::Client {
 public:
  CVideoCtx(CEngineHost* host, int channel);
  ~CVideoCtx() override;

  // Starts the thread for a play run: the surface is cleared when there is
  // one, the decoder is opened; the queue is the host's for the channel.
  bool Start() override;
  // Clears the running flag, ends a pacing wait at once, waits up to
  // `timeoutMs`; then forgets the vehicle data and the stream time.
  void Stop(int timeoutMs) override;

  // The surface the channel's pictures go to (null: decoded, not shown).
  // Set while the thread does not run.
  void SetSurface(CPictureSurface* surface);
  // Present the last picture again (a redraw, a seek) / show black.
  void RequestPresent() { m_renderRequest = kRenderPresent; }
  void RequestClear() { m_renderRequest = kRenderClear; }
  // The chunk had no picture: the channel shows black until its next one.
  void DropPicture() { RequestClear(); }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // No picture presented since the thread started.
  bool IsBlank() const { return m_presented == 0; }
  std::uint64_t PresentedCount() const { return m_presented; }
  // The picture the channel shows (null image when none): for snapshots.
  QImage ShownPicture() const { return m_render.ShownPicture(); }
  std::int64_t StreamTime() const { return m_streamTime; }

 protected:
  int Run() override;

 private:
  enum RenderRequest : int { kRenderNone = 0, kRenderPresent = 1, kRenderClear = 2 };
  static constexpr int kInfoRing = 64;

  void DrainWhileVideoOff();
  void ServeRenderRequest();
  void OnSeek();
  void OnServedSeek();
  bool Accept(const MediaPacket& p, double speed);
  void Handle(MediaPacket& p, double speed);
  void OnKey(const MediaPacket& p, double speed, bool* decode);
  void OnTimeRecord(const MediaPacket& p);
  void OnTrailer(const MediaPacket& p, double speed);
  void Decode(const MediaPacket& p);
  PacketInfo InfoOf(const MediaPacket& p) const;
  bool PresentPicture(const PacketInfo& info);
  // Backward: the codec's picture into the store, after the latest stored
  // one is shown.
  bool StorePicture();
  void OnPicture(const PacketInfo& info) override;
  bool PlaysBackward() const override;
  // Backward: the next stored picture into the surface; false when none waits.
  bool PresentStored();
  bool ConvertToSurface(const std::uint8_t* stored);
  void ShowHeldPictures();
  bool Resize(int width, int height);
  void PostRefusal();
  void AfterPicture(const PacketInfo& info);
  void DrawOverlay(const PacketInfo& info);
  void Pace(const PacketInfo& info);
  // After a step's picture: the channel waits for the next step or resume.
  void StandAfterStep(unsigned resumes);
  void WaitWhilePaused();
  // Steps asked before the last seek or turn are not owed any more.
  void ForgetStepsBeforeSeek();
  // Just after a turn, a picture of stream time `timeLow` on the near side
  // of the one shown before it (shown again, or skipped over): not shown.
  bool BeforeTurn(std::uint32_t timeLow, bool backward) const;

  CEngineHost* const m_host;
  const int m_channel;

  // Any thread.
  std::atomic<int> m_renderRequest{kRenderNone};
  std::atomic<int> m_width{0}, m_height{0};
  std::atomic<std::uint64_t> m_presented{0};
  std::atomic<std::int64_t> m_streamTime{0};  // microseconds

  // Video thread only while it runs (the controlling thread before Start).
  CVBuffer2* m_queue = nullptr;
  CCodecCtx m_codec;
  CSurfaceRenderCtx m_render;
  CBackwardStore m_store;
  CBackwardDecoder m_backward{m_codec, m_store, *this};
  ObdRecord m_obd;
  std::int64_t m_recordTime = 0;  // the latest time record, microseconds
  // Backward, the time the pacer follows: the picture just decoded, or the
  // one shown when nothing is decoded.
  std::int64_t m_paceTime = 0;
  PacketInfo m_info[kInfoRing];
  std::int64_t m_sent = 0;
  unsigned m_popSeeks = 0;  // the seek count read before the last packet was taken
  int m_groups = 0;
  int m_nonKey = 0;
  double m_rate = 0;
  bool m_firstTimeRecord = true;
  bool m_refusalPosted = false;  // WM_PICTURE_REFUSED went up this run
  unsigned m_answered = 0;  // the host's resumes this channel's pictures have answered
  // The picture shown last: its direction, its stream time, the seek count then.
  struct Shown {
    bool any = false;
    bool backward = false;
    std::uint32_t timeLow = 0;
    unsigned seeks = 0;
  } m_shown;
};
