// Checks of the shell's own path and text rules, run under Wine: long-path forms, the
// normalised absolute name, and UTF-8 <-> UTF-16 at the COM boundary. Prints one line per
// failed case and "N passed, M failed"; the exit code is the number failed.
#include <windows.h>

#include <cstdio>
#include <string>

#include "com_owners.hpp"
#include "core/script_error.hpp"
#include "file_system_win.hpp"

using namespace orvel::plugin::win32;

namespace {

// Every check ends in expect, which moves one of these two counters; main prints both and returns
// failed, so an exit code of 0 means that no case failed.
int passed = 0, failed = 0;

// A failure is counted and printed but does not stop the run, so later checks still execute. A
// check that depends on an earlier one can therefore fail as a consequence of it.
void expect(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL %s\n", what.c_str());
    }
}

// Compares in UTF-16 and converts only for the message. The message is built before the
// comparison, so narrow runs on both values even when the case passes.
void expectEqual(const std::wstring& got, const std::wstring& want, const std::string& what) {
    expect(got == want, what + ": got " + narrow(got) + ", want " + narrow(want));
}

void expectEqual(const std::string& got, const std::string& want, const std::string& what) {
    expect(got == want, what + ": got " + got + ", want " + want);
}

// Each pass of the loop adds a backslash, 60 letters and one digit, 62 characters, so five passes
// give 310. That alone exceeds MAX_PATH (260), whatever stands in front of the tail.
void longPaths() {
    const std::wstring segment(60, L'x');
    std::wstring tail;
    for (int i = 0; i < 5; ++i) tail += L"\\" + segment + std::to_wstring(i);  // 310 characters
    const struct {
        const char* what;
        std::wstring in, want;
    } cases[] = {
        {"a short drive path stays as it is", L"Z:\\game\\data\\x.txt", L"Z:\\game\\data\\x.txt"},
        {"a short path is normalised", L"Z:\\game\\..\\data\\.\\x.txt", L"Z:\\data\\x.txt"},
        {"a long drive path gets the long-path prefix", L"Z:\\game" + tail, L"\\\\?\\Z:\\game" + tail},
        {"a long path is normalised before the prefix", L"Z:\\game\\..\\other" + tail, L"\\\\?\\Z:\\other" + tail},
        {"a long server path gets the UNC form", L"\\\\srv\\share" + tail, L"\\\\?\\UNC\\srv\\share" + tail},
        {"a prefixed path is left alone", L"\\\\?\\Z:\\game\\..\\x", L"\\\\?\\Z:\\game\\..\\x"},
    };
    for (const auto& c : cases) expectEqual(systemPath(c.in), c.want, c.what);
}

// The root case guards the trimming of trailing separators: "Z:" without its backslash means the
// current folder on that drive, not the root. The non-ASCII literals are split after a hex escape
// because the "a" of "and" would otherwise be read as another hex digit.
void absoluteNames() {
    SystemFileSystem fs;
    const struct {
        const char* what;
        std::string in, want;
    } cases[] = {
        {"dot-dot resolved", "Z:\\game\\..\\other\\x.txt", "Z:\\other\\x.txt"},
        {"a trailing separator goes", "Z:\\game\\data\\", "Z:\\game\\data"},
        {"a root keeps its separator", "Z:\\", "Z:\\"},
        {"non-ASCII names survive",
         "Z:\\g\xc3\xa4me\\\xc3\xb1"
         "and\xc3\xba"
         ".txt",
         "Z:\\g\xc3\xa4me\\\xc3\xb1"
         "and\xc3\xba"
         ".txt"},
    };
    for (const auto& c : cases) expectEqual(fs.absolutePathName(c.in), c.want, c.what);
}

void existence() {
    SystemFileSystem fs;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // A folder chain beyond MAX_PATH, made through the long-path form, holding one file.
    std::wstring folder = std::wstring(temp) + L"finch-shell-test";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // CreateDirectoryW makes one level at a time, so every parent is created before its child.
    // Results are not checked here, and a folder left by an earlier run just makes the call fail
    // harmlessly; the file creation below shows whether the chain is there.
    for (int i = 0; i < 5; ++i) {
        folder += L"\\" + std::wstring(60, L'd') + std::to_wstring(i);
        ::CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    }
    const std::wstring file = folder + L"\\f.txt";
    // CREATE_ALWAYS replaces a file that already exists, so a leftover does not disturb the test.
    HANDLE h = ::CreateFileW((L"\\\\?\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    expect(h != INVALID_HANDLE_VALUE, "the long fixture file can be made");
    ::CloseHandle(h);
    expect(fs.fileExists(narrow(file)), "a file beyond MAX_PATH exists");
    expect(!fs.folderExists(narrow(file)), "a file is no folder");
    expect(fs.folderExists(narrow(folder)), "a folder beyond MAX_PATH exists");
    expect(fs.folderExists(narrow(folder) + "\\"), "a folder named with a trailing separator exists");
    expect(!fs.fileExists(narrow(folder)), "a folder is no file");
    expect(!fs.fileExists(narrow(folder + L"\\missing.txt")), "a missing file does not exist");
    expect(!fs.fileExists(""), "the empty name names nothing");
    const auto entries = fs.listFolder(narrow(folder));
    // Exactly one entry also means that "." and "..", which Windows folder enumeration reports,
    // must not show up in the list.
    expect(entries.size() == 1 && entries[0].name == "f.txt", "a folder beyond MAX_PATH is listed");
    bool threw = false;
    try {
        fs.listFolder(narrow(folder + L"\\missing"));
    } catch (const orvel::plugin::ScriptError& e) {
        // A negative number is what a failed HRESULT looks like as a signed value. If nothing is
        // thrown, threw stays false and the check below fails.
        threw = e.number < 0 && !e.description.empty();
    }
    expect(threw, "listing a missing folder fails with a number and a text");
    ::DeleteFileW((L"\\\\?\\" + file).c_str());
}

void text() {
    expectEqual(narrow(widen("\xc3\xb1"
                             "and\xc3\xba"
                             " \xf0\x9f\x8e\xb2")),
                "\xc3\xb1"
                "and\xc3\xba"
                " \xf0\x9f\x8e\xb2",
                "UTF-8 survives the round trip, beyond the basic plane too");
    // 0xFF can never occur in UTF-8, so it must turn into U+FFFD while both neighbours survive.
    // The literal is split to keep "b" out of the hex escape.
    expectEqual(widen("a\xff"
                      "b"),
                L"a\xfffd"
                L"b",
                "a stray byte becomes the replacement character");
    // 0xD800 is a high surrogate with no low one after it; EF BF BD is U+FFFD in UTF-8.
    expectEqual(narrow(std::wstring(L"a\xd800"
                                    L"b")),
                "a\xef\xbf\xbd"
                "b",
                "a lone surrogate becomes the replacement character");
    Bstr empty = toBstr("");
    // SysStringLen returns 0 for a null BSTR as well, so the pointer needs its own check.
    expect(empty.get() != nullptr && ::SysStringLen(empty.get()) == 0,
           "the empty text is an empty BSTR, not a null one");
    expectEqual(narrow(static_cast<BSTR>(nullptr)), "", "a null BSTR reads as the empty text");
    // The explicit length 3 is needed: without it the string would end at the NUL and hold only
    // "a".
    const std::string withNul("a\0b", 3);
    expect(narrow(toBstr(withNul).get()) == withNul, "an embedded NUL survives (BSTRs are counted)");
}

}  // namespace

int main() {
    longPaths();
    absoluteNames();
    existence();
    text();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed;
}
