#pragma once
// The codes of the messages the engine posts to the user interface (see
// EngineMessages.h for the message and its target). The stages post them
// through their host.

// A channel's picture size changed (video thread); lParam: the channel.
constexpr unsigned WM_VIDEO_SIZE_CHANGED = 0x49A;
// A channel's pictures are not shown: their size is over what the recorder
// records, or the pictures of all channels use up their memory (video
// thread, once a run); lParam: the channel.
constexpr unsigned WM_PICTURE_REFUSED = 0x49E;
// No more data; lParam: the channel (video thread) or -1 (the source, end of a run).
constexpr unsigned WM_DATA_END = 0x49B;
// The channel's window is to be shown again / hidden (a chunk without picture
// hides it); lParam: the channel. Posted by the source thread while playing.
constexpr unsigned WM_CHANNEL_SHOW = 0x49C;
constexpr unsigned WM_CHANNEL_HIDE = 0x49D;
// An export part was opened / closed; path: the part without its ".avi".
constexpr unsigned WM_EXPORT_FILE_OPENED = 0x59A;
constexpr unsigned WM_EXPORT_FILE_CLOSED = 0x59B;
// A new last trailer can be fetched; lParam 0.
constexpr unsigned WM_TRAILER_READY = 0x5F4;
