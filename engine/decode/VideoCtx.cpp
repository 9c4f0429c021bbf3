#include "engine/decode/VideoCtx.h"

#include <cmath>
#include <cstring>

#include "engine/run/EngineHost.h"
#include "engine/run/EngineMessageCodes.h"
#include "engine/present/ChannelPacing.h"
#include "engine/present/FpsCtrl.h"
#include "engine/queues/ABuffer2.h"
#include "engine/queues/VBuffer2.h"
#include "engine/decode/TimeRecord.h"
#include "engine/present/Osd.h"
#include "engine/storage/CardRecords.h"

namespace {
constexpr int kIdleMs = 10;
// While a seek is pending or the queue is empty: short, so the first
// picture of a new place follows the source closely.
constexpr int kStarvedMs = 2;
// A vehicle-data record is shown while it is this close to the pictures.
constexpr std::int64_t kObdShowSeconds = 5;
constexpr std::uint8_t kSpsHeader = 0x67;

std::string ThreadName(int channel) { return "tov-video-" + std::to_string(channel); }

OsdVehicle VehicleOf(const ObdRecord& r) {
  return {r.time != 0, r.speed, r.engineSpeed, r.engineLoad, r.batteryVoltage, r.coolantTemperature, r.throttle,
          r.status};
}
}  // namespace

CVideoCtx::CVideoCtx(CEngineHost* host, int channel)
    : CMyThread(ThreadName(channel)), m_host(host), m_channel(channel) {}

CVideoCtx::~CVideoCtx() {
  Stop(kWaitForever);
  m_codec.Close();
  m_render.Release();
  m_store.FreeAll();
}

void CVideoCtx::SetSurface(CPictureSurface* surface) { m_render.SetSurface(surface); }

bool CVideoCtx::Start() {
  m_queue = m_host->VideoQueue(m_channel);
  if (!m_queue) return false;
  if (m_render.HasDevice()) {
    m_render.Clear();
  } else {
    m_width = m_height = 0;
    if (!m_codec.Open(0, 0, 0)) return false;
  }
  m_codec.SetHardwareWanted(m_host->m_switches[std::size_t(m_channel)].dxva2);
  m_presented = 0;
  m_firstTimeRecord = true;
  m_refusalPosted = false;
  m_groups = m_nonKey = 0;
  m_answered = m_host->m_resumes.load();
  m_popSeeks = m_host->m_seeks.load();
  m_shown = Shown{};
  return CMyThread::Start();
}

void CVideoCtx::Stop(int timeoutMs) {
  m_host->Pacer(m_channel).Wake();
  CMyThread::Stop(timeoutMs);
  if (IsBodyAlive()) return;  // still winding down: its fields are not ours yet
  m_obd = ObdRecord{};
  m_streamTime = 0;
  m_recordTime = 0;
  m_paceTime = 0;
}

void CVideoCtx::DrainWhileVideoOff() {
  MediaPacket p;
  while (IsRunning() && !m_host->m_switches[std::size_t(m_channel)].videoOn) {
    if (!m_queue->Pop(&p)) SleepWhileRunning(kIdleMs);
  }
}

void CVideoCtx::ServeRenderRequest() {
  const int request = m_renderRequest.exchange(kRenderNone);
  if (request == kRenderPresent && m_render.SurfaceImage()) {
    m_render.PresentCropped(m_host->Crop(m_channel), m_streamTime,
                            m_host->m_counters[std::size_t(m_channel)].pictureTime.load().Count());
    ++m_presented;
  } else if (request == kRenderClear) {
    m_render.Clear();
  }
}

void CVideoCtx::OnSeek() {
  m_firstTimeRecord = true;
  m_host->m_counters[std::size_t(m_channel)].pictureTime = m_host->m_seekTarget.load();
  m_store.Recycle();
  m_queue->Trim();
  m_codec.Flush();
}

// A seek the source served before this thread saw it pending: the new
// place's packets may be queued already, so nothing is trimmed, but the
// pacing starts again; otherwise the first picture there would wait out
// the picture interval of the old place before it is shown.
void CVideoCtx::OnServedSeek() {
  m_firstTimeRecord = true;
  m_host->Pacer(m_channel).Reset();
}

int CVideoCtx::Run() {
  m_rate = m_host->Pacer(m_channel).Rate();
  SleepWhileRunning(kIdleMs);
  DrainWhileVideoOff();
  MediaPacket p;
  while (IsRunning()) {
    ServeRenderRequest();
    // Read before the target: a seek counts itself before it sets its target.
    const unsigned seeks = m_host->m_seeks.load();
    const bool newSeek = seeks != m_popSeeks;
    m_popSeeks = seeks;
    const bool seeking = m_host->m_seekTarget.load().Count() != 0;
    if (seeking) OnSeek();
    else if (newSeek) OnServedSeek();
    if (!m_queue->Pop(&p) || seeking) {
      SleepWhileRunning(kStarvedMs);
      continue;
    }
    ForgetStepsBeforeSeek();
    const double speed = m_host->m_speed;
    if (Accept(p, speed)) Handle(p, speed);
  }
  m_store.Recycle();
  return 0;
}

// Packets of the other direction, or behind the sound clock
// in fast backward play, are dropped; stale vehicle data is let go. A step
// back is no fast play: it shows the picture before the one shown.
bool CVideoCtx::Accept(const MediaPacket& p, double speed) {
  if (speed < -1 && !IsStepSpeed(speed) && p.time >= m_host->m_mediaClock.load()) return false;
  if (speed >= 0) {
    if (p.speed < 0) return false;
    m_store.Recycle();
    if (m_obd.time != 0 && m_obd.time + kObdShowSeconds < p.time.Count()) m_obd.time = 0;
  } else {
    if (p.speed >= 0) return false;
    if (m_obd.time != 0 && m_obd.time > p.time.Count() + kObdShowSeconds) m_obd.time = 0;
  }
  return true;
}

void CVideoCtx::Handle(MediaPacket& p, double speed) {
  bool decode = true;
  switch (p.type) {
    case kPacketNone:
    case kPacketGroupStart:
      return;
    case kPacketMark:
      // Backward, the source marks the start of the data after the last group.
      if (p.speed < 0) ShowHeldPictures();
      return;
    case kPacketEnd:
      if (m_host->m_playing) m_host->PostToUi(WM_DATA_END, m_channel);
      if (p.speed < 0) {
        ShowHeldPictures();
        p.speed = 0;
      }
      p.data = nullptr;
      p.size = 0;
      break;
    case kPacketKey:
      OnKey(p, speed, &decode);
      break;
    case kPacketNonKey:
      ++m_nonKey;
      decode = int(speed) == -1 || speed < 2;
      break;
    case kPacketDecodeAlways:
      break;
    case kPacketTime:
      return OnTimeRecord(p);
    case kPacketObd:
      (void)DecodeObdRecord(p.data, p.size, p.time.Count(), &m_obd);  // a damaged record clears the readings
      return;
    case kPacketTrailer:
      return OnTrailer(p, speed);
    default:
      break;
  }
  if (decode) Decode(p);
}

void CVideoCtx::OnKey(const MediaPacket& p, double speed, bool* decode) {
  if (p.size > 4 && p.data[4] == kSpsHeader && m_nonKey > 0) {
    ++m_groups;
    m_host->m_counters[std::size_t(m_channel)].picturesPerGroup = m_nonKey;
    m_nonKey = 0;
  }
  // Above 8x only one group in (int)(speed / 4) is shown.
  if (speed > 8) *decode = m_groups % int(speed / 4) == 0;
}

void CVideoCtx::OnTimeRecord(const MediaPacket& p) {
  const auto time = ParseTimeRecord(p.data, p.size);
  if (!time) return;
  m_streamTime = *time;
  if (m_firstTimeRecord) m_host->Pacer(m_channel).Reset();
  m_recordTime = *time;
}

void CVideoCtx::OnTrailer(const MediaPacket& p, double speed) {
  if (speed >= 2 && (m_groups + m_nonKey) % int(speed + 1) != 0) return;
  if (p.size < sizeof(ChunkTrailer) || !HasMagic(p.data, kTrailerMagic)) return;
  ChunkTrailer trailer;
  std::memcpy(&trailer, p.data, sizeof trailer);
  const int count = SampleCount(trailer);
  m_host->SetLastTrailer(trailer, p.param, count);
  m_host->PostToUi(WM_TRAILER_READY, 0);
}

PacketInfo CVideoCtx::InfoOf(const MediaPacket& p) const {
  return {p.type, p.param, p.speed, p.time.Count(), m_popSeeks};
}

void CVideoCtx::Decode(const MediaPacket& p) {
  if (p.speed < 0 && IsPicturePacket(p.type)) return m_backward.Feed(p.data, p.size, InfoOf(p));
  m_info[m_sent % kInfoRing] = InfoOf(p);
  if (!m_codec.Send(p.data, p.size, m_sent++)) return;
  while (IsRunning() && m_codec.Receive()) {
    ServeRenderRequest();  // the picture before this one, after its wait
    const PacketInfo info = m_info[std::size_t(m_codec.FrameTag()) % kInfoRing];
    if (PresentPicture(info)) AfterPicture(info);
  }
}

bool CVideoCtx::Resize(int width, int height) {
  m_width = width;
  m_height = height;
  m_store.SetPictureSize(width, height);
  if (!m_render.Create(width, height) || !m_codec.Open(width, height, 32)) {
    m_width = m_height = 0;
    m_render.Release();
    PostRefusal();
    return false;
  }
  m_render.Clear();
  m_host->PostToUi(WM_VIDEO_SIZE_CHANGED, m_channel);
  return true;
}

// The user hears of pictures not shown once, not with every picture.
void CVideoCtx::PostRefusal() {
  if (m_refusalPosted) return;
  m_refusalPosted = true;
  m_host->PostToUi(WM_PICTURE_REFUSED, m_channel);
}

bool CVideoCtx::PresentPicture(const PacketInfo& info) {
  const int w = m_codec.FrameWidth(), h = m_codec.FrameHeight();
  if ((w != m_width || h != m_height || !m_render.HasDevice()) && !Resize(w, h)) return false;
  if (info.speed >= 0) return !BeforeTurn(std::uint32_t(m_streamTime.load()), false) && ConvertToSurface(nullptr);
  return StorePicture();
}

bool CVideoCtx::StorePicture() {
  // Shown first: its buffer takes the decoded picture.
  const bool shown = PresentStored();
  if (std::uint8_t* buffer = m_store.TakeBuffer()) {
    m_codec.CopyFrameToI420(buffer);
    m_paceTime = m_store.Keep(m_recordTime);
  }
  return shown;
}

void CVideoCtx::OnPicture(const PacketInfo& info) {
  ServeRenderRequest();  // the picture before this one, after its wait
  if (PresentPicture(info)) AfterPicture(info);
}

bool CVideoCtx::PlaysBackward() const {
  return IsRunning() && m_host->m_seekTarget.load().Count() == 0 && m_host->m_speed < 0;
}

bool CVideoCtx::PresentStored() {
  const std::uint8_t* stored = nullptr;
  std::int64_t shownTime = 0;
  do {
    if (!m_store.Next(&stored, &shownTime)) return false;
  } while (BeforeTurn(std::uint32_t(shownTime), true));
  if (shownTime != 0) m_streamTime = shownTime;
  return ConvertToSurface(stored);
}

// The decoded frame (null) or a stored backward picture.
bool CVideoCtx::ConvertToSurface(const std::uint8_t* stored) {
  QImage* surface = m_render.LockSurface();
  if (!surface) {
    PostRefusal();
    return false;
  }
  const int pitch = int(surface->bytesPerLine());
  return stored ? m_codec.ConvertI420(stored, surface->bits(), pitch) : m_codec.ConvertFrame(surface->bits(), pitch);
}

// Backward, a group is shown while the one before it decodes; at the start
// of the data no group follows, so what is held is shown now, last first.
void CVideoCtx::ShowHeldPictures() {
  if (!m_backward.Last()) return;
  m_backward.EndGroup();
  // They are the last packet's pictures, and pace by their own stream times
  // (no time records come with them).
  const PacketInfo info = *m_backward.Last();
  while (PlaysBackward()) {
    ServeRenderRequest();  // the picture before, after its wait
    if (PresentStored()) {
      m_paceTime = m_streamTime;
      AfterPicture(info);
    } else if (IsStepSpeed(m_host->m_speed)) {
      // A step back from the first picture: nothing earlier to show, and
      // the step is taken all the same.
      StandAfterStep(m_host->m_resumes.load());
    } else {
      break;
    }
  }
}

void CVideoCtx::AfterPicture(const PacketInfo& info) {
  ChannelCounters& counters = m_host->m_counters[std::size_t(m_channel)];
  m_renderRequest = kRenderPresent;
  // The seeks its packet was taken after: a picture of the old place shown
  // just after a seek must not hold back the new place's pictures.
  m_shown = {true, info.speed < 0, std::uint32_t(m_streamTime.load()), info.seeks};
  // A picture of the old place, taken before a seek this thread never saw
  // pending, leaves the play time at the seek's target.
  if (info.seeks == m_host->m_seeks.load()) counters.pictureTime = CardSeconds(info.time);
  counters.pictures.fetch_add(1);
  DrawOverlay(info);
  Pace(info);
}

void CVideoCtx::DrawOverlay(const PacketInfo& info) {
  QImage* image = m_render.SurfaceImage();
  if (!image) return;
  const auto c = std::size_t(m_channel);
  CVBuffer2* video = m_queue;
  CABuffer2* audio = m_host->AudioQueue(m_channel);
  OsdChannelState s;
  s.vehicle = VehicleOf(m_obd);
  s.channelTime = info.time;
  s.streamTime = m_streamTime;
  s.picturesLastSecond = int(m_host->m_counters[c].lastSecondPictures);
  s.bytesLastSecond = m_host->m_counters[c].lastSecondBytes;
  s.picturesPerGroup = m_host->m_counters[c].picturesPerGroup;
  s.videoRecords = video->Count();
  s.videoBytes = std::int64_t(video->UsedBytes());
  s.audioRecords = audio ? audio->Count() : 0;
  s.audioBytes = audio ? std::int64_t(audio->UsedBytes()) : 0;
  s.speed = m_host->m_speed;
  s.crop = m_host->Crop(m_channel);
  m_host->Pacing().SetQueueCounts(m_channel, s.videoRecords, s.audioRecords);
  DrawOsd(*image, m_host->Osd().Copy(), s);
}

void CVideoCtx::Pace(const PacketInfo& info) {
  // Read before the speed: a step's resume always follows its speed.
  const unsigned resumes = m_host->m_resumes.load();
  const double speed = m_host->m_speed;
  CFpsCtrl& pacer = m_host->Pacer(m_channel);
  if (info.frameRate != 0) {
    const double rate = std::fabs(speed) * info.frameRate;
    if (rate != m_rate && rate > 0) m_rate = pacer.SetRate(rate);
  }
  // A single step shows this one picture, then the engine stands paused.
  if (IsStepSpeed(speed)) return StandAfterStep(resumes);
  m_answered = resumes;
  if (m_host->m_pause || speed == 0) return WaitWhilePaused();
  m_firstTimeRecord = false;
  m_host->SetAllRates(speed);
  if (speed >= 0) m_host->PaceChannels(m_channel, StreamMicros(m_streamTime), info.frameRate);
  else m_host->PaceChannels(m_channel, StreamMicros(m_paceTime), -info.frameRate);
  pacer.Wait();
}

// The picture just shown answers the oldest resume not yet answered; from
// play, with none owed, it is the step itself.
void CVideoCtx::StandAfterStep(unsigned resumes) {
  if (m_answered != resumes) ++m_answered;
  m_host->PauseAfterStep(m_answered);
  WaitWhilePaused();
}

void CVideoCtx::ForgetStepsBeforeSeek() {
  const unsigned floor = m_host->m_seekResumes.load();
  if (std::int32_t(m_answered - floor) < 0) m_answered = floor;
}

bool CVideoCtx::BeforeTurn(std::uint32_t timeLow, bool backward) const {
  if (!m_shown.any || m_shown.backward == backward || m_shown.seeks != m_host->m_seeks.load()) return false;
  if (timeLow == 0 || m_shown.timeLow == 0) return false;  // no stream times to tell by
  const std::int32_t later = std::int32_t(timeLow - m_shown.timeLow);
  return backward ? later >= 0 : later <= 0;
}

void CVideoCtx::WaitWhilePaused() {
  m_host->HoldAudio(m_channel, true);
  // A resume not yet answered by a picture ends the wait, even when another
  // channel's step has set the pause flag again.
  while (IsRunning() && m_host->m_pause && m_host->m_resumes == m_answered) {
    ServeRenderRequest();
    SleepWhileRunning(kIdleMs);
  }
  m_host->HoldAudio(m_channel, false);
  if (m_channel == 0) m_host->m_mediaClock = m_host->m_counters[0].pictureTime.load();
}
