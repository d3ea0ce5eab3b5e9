/*
 * Decides whether a file whose extension is on a short list may be opened, by checking that its
 * first bytes carry that extension's signature. openableMaterialFile reads up to headSize bytes
 * and passes them on. openableMaterial strips one leading dot, lowercases the extension, takes the
 * first table entry with that extension and runs its check. An unknown extension, an empty head or
 * a failed check all give false.
 */
#include "host/core/store/material_kinds.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

namespace uk {

namespace {

// A short table of the listed kinds' signatures rather than a file-type library: only a positive
// match against this list is needed, and such libraries bring a database that would have to ship
// with the program.

// Enough for every signature below (a PDF may start with up to a kilobyte of other bytes).
constexpr std::size_t headSize = 8192;

using Check = bool (*)(std::string_view head);

// The pos bound keeps substr from throwing. A head that ends early yields a shorter piece that
// never equals sig, so a three-byte head "PK\x03" fails zip.
bool at(std::string_view head, std::size_t pos, std::string_view sig) {
    return pos <= head.size() && head.substr(pos, sig.size()) == sig;
}
// Bytes past the end read as 0. A one-byte head 0xFF fails mp3 because 0 & 0xE0 is not 0xE0.
unsigned char byte(std::string_view head, std::size_t pos) {
    return pos < head.size() ? static_cast<unsigned char>(head[pos]) : 0;
}

// Only the first 1024 bytes are searched; a shorter head is searched whole.
bool pdf(std::string_view h) { return h.substr(0, 1024).find("%PDF-") != std::string_view::npos; }
bool ole(std::string_view h) { return at(h, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }
bool zip(std::string_view h) { return at(h, 0, "PK\x03\x04"); }
bool rtf(std::string_view h) { return at(h, 0, "{\\rtf"); }
// Plain text: no zero byte, and nothing that starts like a program or a script.
bool text(std::string_view h) {
    // The zero-byte test covers the whole head read, up to 8192 bytes.
    return h.find('\0') == std::string_view::npos && !at(h, 0, "#!") && !at(h, 0, "MZ") && !at(h, 0, "\x7F" "ELF");
}
bool jpeg(std::string_view h) { return at(h, 0, "\xFF\xD8\xFF"); }
bool png(std::string_view h) { return at(h, 0, "\x89PNG\r\n\x1A\n"); }
bool gif(std::string_view h) { return at(h, 0, "GIF87a") || at(h, 0, "GIF89a"); }
// The form name sits at offset 8, after the four-byte tag and four bytes at offsets 4 to 7.
bool riff(std::string_view h, std::string_view form) { return at(h, 0, "RIFF") && at(h, 8, form); }
bool webp(std::string_view h) { return riff(h, "WEBP"); }
bool wav(std::string_view h) { return riff(h, "WAVE"); }
bool avi(std::string_view h) { return riff(h, "AVI "); }
bool isoMedia(std::string_view h) { return at(h, 4, "ftyp"); }
bool quickTime(std::string_view h) {
    return isoMedia(h) || at(h, 4, "moov") || at(h, 4, "mdat") || at(h, 4, "wide") || at(h, 4, "free") ||
           at(h, 4, "skip");
}
// A leading "ID3" passes both mp3 and aac, so a tagged file is accepted under either extension.
bool mp3(std::string_view h) { return at(h, 0, "ID3") || (byte(h, 0) == 0xFF && (byte(h, 1) & 0xE0) == 0xE0); }
// The mask lets two bit patterns through: 0xF1 & 0xF6 and 0xF9 & 0xF6 both give 0xF0.
bool aac(std::string_view h) { return at(h, 0, "ID3") || (byte(h, 0) == 0xFF && (byte(h, 1) & 0xF6) == 0xF0); }
bool ogg(std::string_view h) { return at(h, 0, "OggS"); }
bool matroska(std::string_view h) { return at(h, 0, "\x1A\x45\xDF\xA3"); }

struct Kind {
    std::string_view extension;
    Check check;
};

// Several extensions share one check, so any head that passes zip passes for docx, odt and the
// rest of that group.
constexpr std::array kinds{
    Kind{"pdf", pdf},       Kind{"doc", ole},       Kind{"xls", ole},        Kind{"ppt", ole},
    Kind{"docx", zip},      Kind{"xlsx", zip},      Kind{"pptx", zip},       Kind{"odt", zip},
    Kind{"ods", zip},       Kind{"odp", zip},       Kind{"rtf", rtf},        Kind{"txt", text},
    Kind{"csv", text},      Kind{"jpg", jpeg},      Kind{"jpeg", jpeg},      Kind{"png", png},
    Kind{"gif", gif},       Kind{"webp", webp},     Kind{"heic", isoMedia},  Kind{"heif", isoMedia},
    Kind{"mp3", mp3},       Kind{"aac", aac},       Kind{"m4a", isoMedia},   Kind{"wav", wav},
    Kind{"ogg", ogg},       Kind{"oga", ogg},       Kind{"mp4", isoMedia},   Kind{"mov", quickTime},
    Kind{"avi", avi},       Kind{"mkv", matroska},  Kind{"webm", matroska},
};

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    // Only A to Z change. Other bytes, non-ASCII letters included, stay as they are and so match
    // no entry.
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return out;
}

}  // namespace

bool openableMaterial(std::string_view extension, std::string_view head) {
    // path::extension gives ".pdf", so both ".pdf" and "pdf" are accepted.
    if (extension.starts_with('.')) extension.remove_prefix(1);
    const std::string ext = lowerAscii(extension);
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.extension == ext; });
    // An empty head is refused before the check, because text would accept it: it holds no zero
    // byte and no program prefix.
    return kind != kinds.end() && !head.empty() && kind->check(head);
}

bool openableMaterialFile(const std::filesystem::path& file) {
    // O_CLOEXEC keeps the descriptor out of any program started while the file is open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string head(headSize, '\0');
    std::size_t got = 0;
    // read may return fewer bytes than asked, so the loop continues until the buffer is full.
    // EINTR is retried; 0 means end of file, and any other error keeps what was read so far.
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Without the resize, the zero padding after a short file would make text fail.
    head.resize(got);
    // Only the last dot counts: "a.tar.gz" gives ".gz". A name without a dot gives an empty
    // extension and therefore false.
    return openableMaterial(file.extension().string(), head);
}

}  // namespace uk
