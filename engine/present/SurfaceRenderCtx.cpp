#include "engine/present/SurfaceRenderCtx.h"

#include <atomic>

#include <algorithm>

namespace {
// Large enough for any recorder picture, small enough that a damaged size
// never asks for gigabytes.
// The largest picture the recorder records (the last of its picture sizes):
// a stream that claims more is not the recorder's, and is not shown.
constexpr int kMaxWidth = 1280;
constexpr int kMaxHeight = 720;
// The back buffers of every channel together, whatever a file claims: eight
// channels of the largest pictures take less than half of it.
constexpr std::int64_t kBudgetBytes = std::int64_t(256) << 20;
std::atomic<std::int64_t> g_bufferBytes{0};
}  // namespace

QRect CropSource(const CropOffsets& crop, int width, int height) {
  const int left = std::clamp(crop.left, 0, width);
  const int top = std::clamp(crop.top, 0, height);
  const int right = std::clamp(width + crop.right, 0, width);
  const int bottom = std::clamp(height + crop.bottom, 0, height);
  if (right <= left || bottom <= top) return QRect(0, 0, width, height);
  return QRect(left, top, right - left, bottom - top);
}

bool CSurfaceRenderCtx::Create(int width, int height) {
  Release();
  if (width <= 0 || height <= 0 || width > kMaxWidth || height > kMaxHeight) return false;
  m_width = width;
  m_height = height;
  return true;
}

CSurfaceRenderCtx::~CSurfaceRenderCtx() { Release(); }

void CSurfaceRenderCtx::FreeBuffer(int k) {
  m_buffers[std::size_t(k)] = QImage();
  g_bufferBytes.fetch_sub(m_bufferBytes[std::size_t(k)]);
  m_bufferBytes[std::size_t(k)] = 0;
}

void CSurfaceRenderCtx::Release() {
  for (int k = 0; k < kBuffers; ++k) FreeBuffer(k);
  m_width = m_height = 0;
  m_current = -1;
  m_presents = 0;
  std::lock_guard lock(m_shownLock);
  m_shown = QImage();
}

QImage* CSurfaceRenderCtx::LockSurface() {
  if (!HasDevice()) return nullptr;
  // A buffer that only this pool holds; the others are still being shown.
  int pick = -1;
  for (int i = 0; i < kBuffers && pick < 0; ++i) {
    const int k = (m_next + i) % kBuffers;
    if (k != m_current && !m_buffers[k].isNull() && m_buffers[k].isDetached()) pick = k;
  }
  if (pick < 0) {
    pick = m_next == m_current ? (m_next + 1) % kBuffers : m_next;
    FreeBuffer(pick);
    const std::int64_t bytes = std::int64_t(m_width) * m_height * 4;
    if (g_bufferBytes.fetch_add(bytes) + bytes > kBudgetBytes) {
      g_bufferBytes.fetch_sub(bytes);
      return nullptr;  // over the budget: the picture is not shown
    }
    m_bufferBytes[std::size_t(pick)] = bytes;
    m_buffers[pick] = QImage(m_width, m_height, QImage::Format_RGB32);
    if (m_buffers[pick].isNull()) {
      FreeBuffer(pick);
      return nullptr;
    }
  }
  m_next = (pick + 1) % kBuffers;
  m_current = pick;
  return &m_buffers[pick];
}

QImage* CSurfaceRenderCtx::SurfaceImage() { return m_current >= 0 ? &m_buffers[m_current] : nullptr; }

void CSurfaceRenderCtx::PresentCropped(const CropOffsets& crop, std::int64_t streamTime, std::int64_t channelTime) {
  QImage* image = SurfaceImage();
  if (!image) return;
  PresentedPicture picture{*image, CropSource(crop, m_width, m_height), streamTime, channelTime, ++m_presents};
  {
    std::lock_guard lock(m_shownLock);
    m_shown = *image;
  }
  if (m_surface) m_surface->Present(picture);
}

void CSurfaceRenderCtx::Clear() {
  {
    std::lock_guard lock(m_shownLock);
    m_shown = QImage();
  }
  if (m_surface) m_surface->Clear();
}

QImage CSurfaceRenderCtx::ShownPicture() const {
  std::lock_guard lock(m_shownLock);
  return m_shown;
}
