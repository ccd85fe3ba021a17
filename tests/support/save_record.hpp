// What the save-loop child and the crash-safety test agree on: a snippet text
// that describes itself, so that a content file holding part of one save and
// part of another is told apart from a whole save, and the journal lines the
// child writes around each save.
#pragma once

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

inline std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char byte : bytes) {
        out += kDigits[static_cast<unsigned char>(byte) >> 4];
        out += kDigits[static_cast<unsigned char>(byte) & 15];
    }
    return out.empty() ? "-" : out;  // a field is never empty, so split() keeps it
}

inline std::string Unhex(std::string_view hex) {
    if (hex == "-") return {};
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

inline std::vector<std::string> SplitWords(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A save's text: a header line "VARNELO-SAVE <serial> <length> <checksum>"
// and then <length> bytes of lines that name the serial, each with a GBK word
// in it. The viewer gets the UTF-8 form; the content file must hold the GBK.
struct SaveText {
    std::string utf8;
    std::string gbk;
    std::uint64_t checksum = 0;  // of the whole GBK text
};

// gbkWord must be the GBK form of wordUtf8 (the caller converts it once).
inline SaveText MakeSaveText(std::uint64_t serial, std::size_t bodyLength, std::string_view wordUtf8,
                             std::string_view gbkWord) {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string bodyUtf8, bodyGbk;
    bodyUtf8.reserve(bodyLength + bodyLength / 8 + 80);
    bodyGbk.reserve(bodyLength + 80);
    for (std::uint64_t line = 0; bodyGbk.size() < bodyLength; ++line) {
        std::string head = std::to_string(serial) + "." + std::to_string(line) + " ";
        std::string tail;
        const std::size_t shift = (serial * 7 + line) % kAlphabet.size();
        for (std::size_t i = 0; i < 40; ++i) tail += kAlphabet[(shift + i) % kAlphabet.size()];
        tail += "\r\n";
        bodyUtf8 += head;
        bodyUtf8 += wordUtf8;
        bodyUtf8 += tail;
        bodyGbk += head;
        bodyGbk += gbkWord;
        bodyGbk += tail;
    }
    const std::string header = "VARNELO-SAVE " + std::to_string(serial) + " " + std::to_string(bodyGbk.size()) + " " +
                               std::to_string(Fnv1a64(bodyGbk)) + "\r\n";
    SaveText text;
    text.utf8 = header + bodyUtf8;
    text.gbk = header + bodyGbk;
    text.checksum = Fnv1a64(text.gbk);
    return text;
}

// The serial of a content file that holds one whole save, or nothing.
inline std::optional<std::uint64_t> WholeSaveSerial(std::string_view bytes) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    const std::vector<std::string> words = SplitWords(bytes.substr(0, end));
    if (words.size() != 4 || words[0] != "VARNELO-SAVE") return std::nullopt;
    const std::string_view body = bytes.substr(end + 2);
    try {
        if (std::stoull(words[2]) != body.size() || std::stoull(words[3]) != Fnv1a64(body)) return std::nullopt;
        return std::stoull(words[1]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace testsupport
