// Opening a file named by a caller for playing.
#pragma once

#include <memory>

#include "decoder.hpp"
#include "midi_sequence.hpp"
#include "win32/unique_handle.hpp"

namespace dralvex {

// What a file plays through: a decoder feeding the output thread, or (MIDI) the system's
// sequencer. Both null when it cannot be played.
struct Track {
    std::unique_ptr<Decoder> decoder;
    std::unique_ptr<MidiSequence> midi;
};

// The file `path` (NUL-terminated, system code page) at its start; nothing for a null, empty or
// overlong name, anything but a file on disk, or content nothing here plays.
Track openTrack(const char* path);
// The same for a UTF-16 name of any length the file system takes: the file is opened here,
// once, and decoded from that handle or from memory.
Track openTrack(const wchar_t* path);

// The disk file `path` (UTF-16, any length the file system takes) opened for reading; empty for
// a null, empty or overlong name, a device, a folder or a file that cannot be opened.
orvel::win32::UniqueFile openDiskFile(const wchar_t* path);

}  // namespace dralvex
