// A stand-in for a program another one starts: it writes its arguments, one line, into the file
// that RECORD_ARGS_TO names, and ends.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* to = std::getenv("RECORD_ARGS_TO");
    if (!to) return 2;
    std::string line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
    line += "\n";
    std::FILE* f = std::fopen(to, "w");
    if (!f) return 1;
    std::fwrite(line.data(), 1, line.size(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}
