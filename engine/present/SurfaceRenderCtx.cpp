#include "engine/present/SurfaceRenderCtx.h"

#include <algorithm>

namespace {
// Large enough for any recorder picture, small enough that a damaged size
// never asks for gigabytes.
constexpr int kMaxSide = 8192;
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
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  m_width = width;
  m_height = height;
  return true;
}

void CSurfaceRenderCtx::Release() {
  for (QImage& b : m_buffers) b = QImage();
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
    m_buffers[pick] = QImage(m_width, m_height, QImage::Format_RGB32);
    if (m_buffers[pick].isNull()) return nullptr;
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
