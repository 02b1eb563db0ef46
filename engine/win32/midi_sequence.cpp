// The MCI sequencer under an alias per opened file.
#include "midi_sequence.hpp"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <cwchar>

namespace dralvex {
namespace {

// Shared by all threads: the atomic step gives simultaneous opens different numbers and so
// different aliases.
std::atomic<unsigned> g_nextAlias{1};

}  // namespace

std::unique_ptr<MidiSequence> MidiSequence::open(const std::wstring& path) {
    // No output device: the sequencer could only fail, perhaps slowly.
    if (midiOutGetNumDevs() == 0 || path.empty() || path.find(L'"') != std::wstring::npos) return nullptr;
    // At its longest, 13 characters of prefix, 10 digits, an underscore, 10 digits and the
    // terminator make 35.
    wchar_t alias[40];
    std::swprintf(alias, 40, L"dralvex_midi_%lu_%u", GetCurrentProcessId(), g_nextAlias.fetch_add(1));
    std::unique_ptr<MidiSequence> s(new MidiSequence(alias));
    std::wstring command = L"open \"" + path + L"\" type sequencer alias " + s->alias_;
    if (mciSendStringW(command.c_str(), nullptr, 0, nullptr) != 0) {
        s->alias_.clear();  // nothing to close
        return nullptr;
    }
    std::wstring length;
    // The format is set first so that the length, later positions and the start given to play are
    // all in milliseconds. From here on an early return destroys `s`, which closes the alias.
    if (!s->send(L"set %ls time format milliseconds") || !s->send(L"status %ls length", &length)) return nullptr;
    s->length_ = static_cast<int>(std::wcstol(length.c_str(), nullptr, 10));
    if (s->length_ <= 0) return nullptr;
    return s;
}

MidiSequence::~MidiSequence() {
    if (!alias_.empty()) send(L"close %ls");
}

// Formats without %d leave the trailing number unread, so one call serves every command. `answer`
// is written only on success.
bool MidiSequence::send(const wchar_t* format, std::wstring* answer, int number) {
    wchar_t command[160];
    std::swprintf(command, 160, format, alias_.c_str(), number);
    wchar_t text[64] = L"";
    if (mciSendStringW(command, text, 64, nullptr) != 0) return false;
    if (answer) *answer = text;
    return true;
}

bool MidiSequence::play(int ms) { return send(L"play %ls from %d", nullptr, ms); }

void MidiSequence::stop() { send(L"stop %ls"); }

bool MidiSequence::playing() {
    std::wstring mode;
    return send(L"status %ls mode", &mode) && mode == L"playing";
}

// A refused query, or an answer that is no number, counts as 0.
int MidiSequence::positionMs() {
    std::wstring at;
    return send(L"status %ls position", &at) ? static_cast<int>(std::wcstol(at.c_str(), nullptr, 10)) : 0;
}

}  // namespace dralvex
