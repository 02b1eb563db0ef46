// MIDI files through the system's own synthesizer: the MCI sequencer, driven by command
// strings under an alias of this object's own. The sequencer keeps the time and makes the
// sound; nothing goes through the output thread.
#pragma once

#include <memory>
#include <string>

namespace dralvex {

class MidiSequence {
public:
    // Opened and at its start; null at once where the system has no MIDI output, or when the
    // sequencer cannot open the file or finds no length in it.
    static std::unique_ptr<MidiSequence> open(const std::wstring& path);
    ~MidiSequence();
    MidiSequence(const MidiSequence&) = delete;
    MidiSequence& operator=(const MidiSequence&) = delete;

    // Sounds from `ms`; false when the sequencer refuses.
    bool play(int ms);
    // Silent, at the point reached.
    void stop();
    // The sequencer is sounding (false once it has played to the end).
    bool playing();
    int positionMs();
    int lengthMs() const { return length_; }

private:
    explicit MidiSequence(std::wstring alias) : alias_(std::move(alias)) {}
    // The command with "%ls" standing for the alias (and "%d" for `number`); its answer in
    // `answer`; false on an error.
    bool send(const wchar_t* format, std::wstring* answer = nullptr, int number = 0);

    std::wstring alias_;
    int length_ = 0;
};

}  // namespace dralvex
