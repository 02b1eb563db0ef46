// Reading the product's name from "setup.inf" and asking the question about it.
#include "setup_inf.hpp"

#include <cstdio>
#include <memory>

namespace orvel::setup {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
constexpr int kEndOfText = 0x1A;  // Ctrl-Z: text mode stops reading there
}  // namespace

std::optional<std::string> readFirstLine(const char* path) {
    // Binary reading with text mode done here, so the result is the same on every platform.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return std::nullopt;

    std::string line;
    while (line.size() < kFirstLineLimit) {
        int c = std::fgetc(file.get());
        if (c == EOF || c == kEndOfText) break;
        if (c == '\r') {
            const int next = std::fgetc(file.get());
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file.get());
            }
        }
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    return line;
}

std::string removeCharacter(std::string_view text, char c) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (ch != c) out.push_back(ch);
    return out;
}

std::string question(std::string_view productName) {
    std::string q = "Do you wish to install ";
    q += productName;
    q += '?';
    return q;
}

}  // namespace orvel::setup
