/* dralvex.dll: the audio engine library's exported functions, the one description that both
 * the library and every caller that binds it by name follow.
 *
 * Calling convention: __stdcall on 32-bit x86 (the callee pops its arguments; the decorated
 * symbol is _Name@bytes, e.g. _ZVAudierePlay@16), the platform's one convention on x86_64.
 * Exported names are undecorated (".def" file), so GetProcAddress(module, "ZVAudierePlay")
 * finds each one on both. Every integer argument and result is 32-bit signed; the file path
 * is a NUL-terminated 8-bit text in the system code page (UTF-16 for ZVAudierePlayW).
 *
 * Handles are small positive numbers, 0 is never a handle. A call before Init, after Kill or
 * with an unknown handle does nothing and answers 0. Calls may come from any thread; the
 * library serialises them and plays on a thread of its own. */
#ifndef DRALVEX_H
#define DRALVEX_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define DRALVEX_CALL __stdcall
#else
#define DRALVEX_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Function-pointer types, one per export, for callers that bind the library at run time. */
typedef int32_t(DRALVEX_CALL* ZVAudiereInitFn)(void);         /* 1; readies the library */
typedef int32_t(DRALVEX_CALL* ZVAudiereCreateHandleFn)(void); /* handle, or 0 */
/* Plays `path` from its start on the handle, replacing what it played. The two numbers are
 * reserved (callers pass 1, 0). Answers 1 when the file is playing, 0 when it could not be
 * read or decoded, in which case the handle is silent. */
typedef int32_t(DRALVEX_CALL* ZVAudierePlayFn)(int32_t handle, const char* path, int32_t reserved1, int32_t reserved2);
typedef int32_t(DRALVEX_CALL* ZVAudiereStopFn)(int32_t handle);        /* silences; 1, or 0 */
typedef int32_t(DRALVEX_CALL* ZVAudiereIsPlayingFn)(int32_t handle);   /* -1 sounding, else 0 */
typedef int32_t(DRALVEX_CALL* ZVAudiereGetPositionFn)(int32_t handle); /* 0..100 */
/* Goes on from `position` (0..100, clamped) of the track; 1, or 0 when nothing is loaded. */
typedef int32_t(DRALVEX_CALL* ZVAudiereSetPositionFn)(int32_t handle, int32_t position);
typedef int32_t(DRALVEX_CALL* ZVAudiereKillFn)(void); /* shuts down, frees every handle; 1 */
/* Plays the handle's current file again from its start; 1, or 0 when nothing is loaded. */
typedef int32_t(DRALVEX_CALL* ZVAudiereRestartFn)(int32_t handle);
typedef int32_t(DRALVEX_CALL* ZVAudiereDestroyHandleFn)(int32_t handle); /* 1, or 0 */
/* Peak of the buffer last handed to the sound device, 0..100; 0 while silent. Optional for
 * callers: bind it only if present. */
typedef int32_t(DRALVEX_CALL* ZVAudiereGetLevelFn)(int32_t handle);
/* ZVAudierePlay for a UTF-16 path of any length (the library adds the \\?\ form itself where
 * the name is too long for the plain one). Optional for callers. */
typedef int32_t(DRALVEX_CALL* ZVAudierePlayWFn)(int32_t handle, const wchar_t* path, int32_t reserved1,
                                                int32_t reserved2);
/* Milliseconds into the current track of what is being heard: follows seeks, holds while
 * stopped, the track's length once it has ended, 0 when nothing is loaded. Optional for callers. */
typedef int32_t(DRALVEX_CALL* ZVAudiereGetPositionMsFn)(int32_t handle);

/* Gapless playing and notices of a track's end. Optional for callers: a caller that never
 * calls these sees every other export behave as it always has.
 *
 * ZVAudiereQueueW opens and readies `path` (UTF-16, any length, by content as PlayW) to follow
 * the handle's current track in the same sound stream with no gap; a file at another rate is
 * converted to the current one. Answers 1 when queued; 0, with nothing queued, when the file
 * cannot be played, is MIDI (the system's sequencer cannot follow gaplessly: the caller plays
 * it itself at the end) or nothing the library renders is loaded (nothing, or a MIDI file). A
 * null or empty path clears the queue and answers 1. A second call replaces the queued file,
 * until the device has started playing it (the lParam 2 notice). Play, PlayW, Stop, Restart,
 * Kill and DestroyHandle clear the queue; SetPosition within the current track keeps it.
 * IsPlaying, the positions and the level are those of the track being heard: the queued one
 * counts as the current track from its lParam 2 notice on. */
typedef int32_t(DRALVEX_CALL* ZVAudiereQueueWFn)(int32_t handle, const wchar_t* path);

/* The window notices go to: pointer-sized, an HWND. */
typedef void* ZVAudiereWindow;
/* lParam of a notice (wParam is always the handle): the last track was heard to its end, and
 * IsPlaying answers 0 from now on; */
#define ZVAUDIERE_NOTIFY_ENDED 1
/* the queued track is being heard: the one before it was heard to its end. */
#define ZVAUDIERE_NOTIFY_FOLLOWED 2
/* From this call on the library posts (PostMessageW) `message` to `window` for each event of
 * the handle's decoded tracks (not MIDI): "heard" means the sound device has handed back the
 * buffer holding the track's last frame. A takeover followed at once by the end posts 2, then
 * 1. A null window stops the notices. Answers 1, or 0 for an unknown handle. */
typedef int32_t(DRALVEX_CALL* ZVAudiereSetNotifyFn)(int32_t handle, ZVAudiereWindow window, uint32_t message);

/* What ZVAudiereReadTagsW fills. No pointers and only 4-byte and UTF-16 members, so the layout
 * is the same in 32- and 64-bit processes; the caller sets `size` to sizeof(ZVTags), which lets
 * a later, longer struct be told from this one. Text is NUL-terminated UTF-16, cut (never
 * inside a surrogate pair) where it is longer than the array; empty where unknown. */
#define ZVTAGS_TEXT_CHARS 256
#define ZVTAGS_TITLE 0x1u  /* bits of `known` */
#define ZVTAGS_ARTIST 0x2u
#define ZVTAGS_ALBUM 0x4u
#define ZVTAGS_LENGTH 0x8u
typedef struct ZVTags {
    uint32_t size;     /* in: sizeof(ZVTags) */
    uint32_t known;    /* out: ZVTAGS_* bits of the fields found */
    int32_t lengthMs;  /* out: the track's length in milliseconds, -1 when unknown */
    wchar_t title[ZVTAGS_TEXT_CHARS];
    wchar_t artist[ZVTAGS_TEXT_CHARS];
    wchar_t album[ZVTAGS_TEXT_CHARS];
} ZVTags;
/* Reads the tags of the file `path` (UTF-16, any length) without playing it: ID3v2 (2.2 to 2.4)
 * and ID3v1 in MPEG audio, Vorbis comments in Ogg Vorbis, Ogg Opus and FLAC, a module's song
 * name, RIFF WAVE's INFO list and id3 chunk. Needs no Init and no handle; may be called from any
 * thread, several at once. Answers 1 when the file was read (`known` may still be 0: no tags);
 * 0, with every field after `size` cleared, for a null or unreadable path or anything but a file on disk,
 * and 0 with nothing written for a null `out` or a `size` smaller than this struct. Optional for
 * callers. */
typedef int32_t(DRALVEX_CALL* ZVAudiereReadTagsWFn)(const wchar_t* path, ZVTags* out);

#ifdef DRALVEX_BUILDING
int32_t DRALVEX_CALL ZVAudiereInit(void);
int32_t DRALVEX_CALL ZVAudiereCreateHandle(void);
int32_t DRALVEX_CALL ZVAudierePlay(int32_t handle, const char* path, int32_t reserved1, int32_t reserved2);
int32_t DRALVEX_CALL ZVAudiereStop(int32_t handle);
int32_t DRALVEX_CALL ZVAudiereIsPlaying(int32_t handle);
int32_t DRALVEX_CALL ZVAudiereGetPosition(int32_t handle);
int32_t DRALVEX_CALL ZVAudiereSetPosition(int32_t handle, int32_t position);
int32_t DRALVEX_CALL ZVAudiereKill(void);
int32_t DRALVEX_CALL ZVAudiereRestart(int32_t handle);
int32_t DRALVEX_CALL ZVAudiereDestroyHandle(int32_t handle);
int32_t DRALVEX_CALL ZVAudiereGetLevel(int32_t handle);
int32_t DRALVEX_CALL ZVAudierePlayW(int32_t handle, const wchar_t* path, int32_t reserved1, int32_t reserved2);
int32_t DRALVEX_CALL ZVAudiereGetPositionMs(int32_t handle);

int32_t DRALVEX_CALL ZVAudiereQueueW(int32_t handle, const wchar_t* path);
int32_t DRALVEX_CALL ZVAudiereSetNotify(int32_t handle, ZVAudiereWindow window, uint32_t message);
int32_t DRALVEX_CALL ZVAudiereReadTagsW(const wchar_t* path, ZVTags* out);
#endif

#ifdef __cplusplus
}
#endif

#endif
